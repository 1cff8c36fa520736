"""The SMS centre: takes the SMS the phone sent from the outbox folder, logs each one and removes
it, and answers into the inbox folder by a script.

An SMS is one file: "key=value" lines (from, to, src-port, dst-port, time), a blank line, then the
body as UTF-8 to the end. Files whose name starts with "." are being written and are skipped;
answers are written the same way (a hidden temporary, then renamed).

The script holds one rule per SMS received, in order; once it is used up, SMS get no answer.
  reply TEXT           answer TEXT from the number the SMS was sent to
  pay TEXT             the same, and the payment the SMS orders is carried out (settle)
  from NUMBER TEXT     answer TEXT from another number
  silence              no answer
Blank lines and lines starting with "#" are skipped in a script file.
"""

import os
import time

MAX_FILE_BYTES = 4096


class ScriptError(ValueError):
    pass


def parse_rule(line):
    word, _, rest = line.strip().partition(" ")
    if word == "silence" and not rest.strip():
        return ("silence", None, None)
    if word in ("reply", "pay") and rest:
        return (word, None, rest)
    if word == "from":
        number, _, text = rest.partition(" ")
        if number and all(c in "+0123456789" for c in number) and text:
            return ("from", number, text)
    raise ScriptError("bad SMS rule %r" % line)


def load_script(rules, path=None):
    lines = []
    if path:
        with open(path, encoding="utf-8") as f:
            lines = [l.rstrip("\n") for l in f if l.strip() and not l.lstrip().startswith("#")]
    return [parse_rule(l) for l in lines + list(rules)]


def parse_sms(data):
    """The fields and body of an SMS file, or None when it is not one."""
    if len(data) > MAX_FILE_BYTES:
        return None
    head, sep, body = data.partition(b"\n\n")
    if not sep:
        return None
    fields = {}
    try:
        for line in head.decode("utf-8").split("\n"):
            key, eq, value = line.partition("=")
            if not eq:
                return None
            fields[key] = value
        fields["text"] = body.decode("utf-8")
        fields["src-port"] = int(fields["src-port"])
        fields["dst-port"] = int(fields["dst-port"])
    except (UnicodeDecodeError, KeyError, ValueError):
        return None
    if not fields.get("to"):
        return None
    return fields


def format_sms(sender, recipient, src_port, dst_port, text):
    stamp = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime())
    head = "from=%s\nto=%s\nsrc-port=%d\ndst-port=%d\ntime=%s\n\n" % (
        sender, recipient, src_port, dst_port, stamp)
    return head.encode("utf-8") + text.encode("utf-8")


def write_atomically(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    temp = os.path.join(folder, "." + name + ".tmp")
    with open(temp, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.replace(temp, os.path.join(folder, name))


class SmsCentre:
    def __init__(self, outbox, inbox, script, log, settle=None):
        """settle(to, text): carries out the payment an SMS orders; what changed, or None."""
        self.outbox = outbox
        self.inbox = inbox
        self.script = list(script)
        self.log = log
        self.settle = settle
        self.answered = 0

    def poll_once(self):
        """Handles every complete SMS in the outbox; the number handled."""
        try:
            names = sorted(n for n in os.listdir(self.outbox) if not n.startswith("."))
        except FileNotFoundError:
            return 0
        for name in names:
            path = os.path.join(self.outbox, name)
            try:
                with open(path, "rb") as f:
                    data = f.read(MAX_FILE_BYTES + 1)
            except OSError:
                continue
            # Logged before it goes, so a reader of the log and the folder never misses one.
            self._handle(name, parse_sms(data))
            try:
                os.remove(path)
            except OSError:
                pass
        return len(names)

    def _handle(self, name, sms):
        if sms is None:
            self.log.write({"role": "sms", "file": name, "error": "not an SMS"})
            return
        rule = self.script.pop(0) if self.script else ("silence", None, None)
        kind, number, text = rule
        entry = {"role": "sms", "file": name, "from": sms.get("from", ""), "to": sms["to"],
                 "src_port": sms["src-port"], "dst_port": sms["dst-port"], "text": sms["text"],
                 "answer": kind}
        if kind != "silence":
            sender = number if kind == "from" else sms["to"]
            self.answered += 1
            answer = "%013d-centre-%06d.sms" % (int(time.time() * 1000), self.answered)
            write_atomically(self.inbox, answer,
                             format_sms(sender, sms.get("from", ""), sms["dst-port"],
                                        sms["src-port"], text))
            entry.update({"answer_from": sender, "answer_text": text})
        if kind == "pay":
            entry["paid"] = self.settle(sms["to"], sms["text"]) if self.settle else None
        self.log.write(entry)
