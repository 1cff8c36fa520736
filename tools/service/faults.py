"""Scripted faults: which requests they hit and what they do to the reply.

A rule is one line: TARGET:ITEM[,ITEM...]
  TARGET  "*", a role ("account", "business", "media", "feed"), a command name or number
          ("login", "0x8003"), or ROLE/COMMAND.
  ITEM    an action or an option, each NAME or NAME=VALUE:
    silence            read the request, never answer
    close              close the connection instead of answering
    close-after=N      send the first N bytes of the reply, then close
    split=A/B/...      send the reply in pieces cut at these byte offsets
    merge              hold the reply and send it in one write with the next reply
    delay=MS           wait before answering
    bad-start[=B]      reply start byte B (default 0x00)
    long-length[=N]    reply head body length N (default 255986)
    result=CODE        reply body is the result code alone, with for code 1 the
                       options server=1|2 (default 1) and address=A.B.C.D (default the
                       service's own), and for any code price=N (a u32) and extra=HEX
    body=HEX           reply body as given
    reply-cmd=N        the reply carries command N in place of the request's reply command
                       (an answer the reader did not ask for)
    http-404           HTTP status 404 with an empty body in place of the answer
    no-length          HTTP reply without a length header; the connection closes after it
    lower-length       length header written "Content-length"
    split-head[=N]     HTTP head sent in two writes, cut at N (default its middle)
  options:
    times=N            hit at most N matching requests (default: all)
    skip=N             let the first N matching requests pass
    pause=MS           pause between the pieces of a split reply (default 100)
A scenario file holds one rule a line; blank lines and lines starting with "#" are skipped.
"""

from . import commands
from .packet import Writer, ipv4_bytes

ACTIONS = {"silence", "close", "close-after", "split", "merge", "delay", "bad-start",
           "long-length", "result", "body", "http-404", "no-length", "lower-length",
           "split-head", "reply-cmd"}
OPTIONS = {"times", "skip", "pause", "server", "address", "price", "extra"}
ROLES = {commands.ACCOUNT, commands.BUSINESS, commands.MEDIA, commands.FEED}
FEED_COMMAND = "feed"
DEFAULT_PAUSE_MS = 100
DEFAULT_LONG_LENGTH = 255986


class Rule:
    def __init__(self, text):
        self.text = text.strip()
        target, sep, items = self.text.partition(":")
        if not sep or not items:
            raise ValueError("fault %r: expected TARGET:ACTION" % text)
        self.role, self.command = _target(target.strip())
        self.actions = {}
        self.options = {}
        for item in items.split(","):
            name, _, value = item.strip().partition("=")
            if name in ACTIONS:
                self.actions[name] = value
            elif name in OPTIONS:
                self.options[name] = value
            else:
                raise ValueError("fault %r: unknown item %r" % (text, name))
        if not self.actions:
            raise ValueError("fault %r: no action" % text)
        self.times = int(self.options.get("times", "0"), 0)
        self.skip = int(self.options.get("skip", "0"), 0)
        self.pause = int(self.options.get("pause", str(DEFAULT_PAUSE_MS)), 0) / 1000.0
        self.seen = 0
        self.hits = 0
        self._check_values()

    def _check_values(self):
        # Parse every value once so that a bad scenario fails at start, not mid-test.
        self.split_offsets()
        self.reply_body(b"", "127.0.0.1")
        for name in ("close-after", "delay", "bad-start", "long-length", "split-head",
                     "reply-cmd"):
            if self.actions.get(name):
                int(self.actions[name], 0)

    def matches(self, role, command):
        if self.role is not None and self.role != role:
            return False
        return self.command is None or self.command == command

    def count(self):
        """Counts one matching request; true when the rule may hit it."""
        self.seen += 1
        return self.seen > self.skip and not (self.times and self.hits >= self.times)

    def has(self, action):
        return action in self.actions

    def number(self, action, default):
        value = self.actions.get(action, "")
        return int(value, 0) if value else default

    def replaces_body(self):
        return "result" in self.actions or "body" in self.actions

    def split_offsets(self):
        value = self.actions.get("split", "")
        return sorted(int(v, 0) for v in value.split("/") if v) if value else []

    def reply_body(self, body, service_address):
        """The reply body with the result or body action applied."""
        if "body" in self.actions:
            return bytes.fromhex(self.actions["body"])
        if "result" not in self.actions:
            return body
        code = int(self.actions["result"], 0)
        w = Writer().u8(code)
        if code == commands.REDIRECT:
            w.u8(int(self.options.get("server", "1"), 0))
            w.raw(ipv4_bytes(self.options.get("address", service_address)))
        if "price" in self.options:
            w.u32(int(self.options["price"], 0))
        w.raw(bytes.fromhex(self.options.get("extra", "")))
        return w.bytes()


def _target(text):
    if text == "*":
        return None, None
    if "/" in text:
        role, _, command = text.partition("/")
        return _role(role), _command(command)
    if text in ROLES:
        return text, None
    return None, _command(text)


def _role(text):
    if text not in ROLES:
        raise ValueError("unknown role %r" % text)
    return text


def _command(text):
    if text in ("*", ""):
        return None
    if text == FEED_COMMAND:
        return FEED_COMMAND
    command = commands.lookup(text)
    if command is None:
        raise ValueError("unknown command %r" % text)
    return command.name


class Faults:
    def __init__(self, rules=()):
        self.rules = list(rules)

    @classmethod
    def load(cls, switches=(), scenario=None):
        rules = []
        if scenario:
            with open(scenario, encoding="utf-8") as f:
                for line in f:
                    if line.strip() and not line.lstrip().startswith("#"):
                        rules.append(Rule(line))
        rules.extend(Rule(s) for s in switches)
        return cls(rules)

    def pick(self, role, command):
        """The first rule that hits this request, or None. Every matching rule counts it."""
        hit = None
        for rule in self.rules:
            if rule.matches(role, command) and rule.count() and hit is None:
                hit = rule
        if hit is not None:
            hit.hits += 1
        return hit
