import os
import tempfile
import unittest

from service import smscentre


class _Log:
    def __init__(self):
        self.entries = []

    def write(self, entry):
        self.entries.append(entry)


def sms(to="1065800", text="BUY 30 ABC", sender="13900000000", src=123, dst=123):
    return ("from=%s\nto=%s\nsrc-port=%d\ndst-port=%d\ntime=2026-01-01T00:00:00Z\n\n%s"
            % (sender, to, src, dst, text)).encode("utf-8")


class SmsCentreTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.outbox = os.path.join(self.dir.name, "outbox")
        self.inbox = os.path.join(self.dir.name, "inbox")
        os.makedirs(self.outbox)
        self.log = _Log()

    def centre(self, *rules):
        return smscentre.SmsCentre(self.outbox, self.inbox, smscentre.load_script(rules),
                                   self.log)

    def put(self, name, data):
        with open(os.path.join(self.outbox, name), "wb") as f:
            f.write(data)

    def answers(self):
        if not os.path.isdir(self.inbox):
            return []
        out = []
        for name in sorted(os.listdir(self.inbox)):
            with open(os.path.join(self.inbox, name), "rb") as f:
                out.append(smscentre.parse_sms(f.read()))
        return out

    def test_rules_answer_in_order_then_silence(self):
        centre = self.centre("reply 成功 OK", "from 10086 hello", "silence")
        for i in range(4):
            self.put("%d.sms" % i, sms(text="t%d" % i))
        self.assertEqual(centre.poll_once(), 4)
        self.assertEqual(os.listdir(self.outbox), [])
        answers = self.answers()
        self.assertEqual([(a["from"], a["to"], a["text"], a["dst-port"]) for a in answers],
                         [("1065800", "13900000000", "成功 OK", 123),
                          ("10086", "13900000000", "hello", 123)])
        self.assertEqual([e["answer"] for e in self.log.entries],
                         ["reply", "from", "silence", "silence"])
        self.assertEqual([e["text"] for e in self.log.entries], ["t0", "t1", "t2", "t3"])

    def test_hidden_files_wait_and_bad_files_are_logged(self):
        centre = self.centre("reply x")
        self.put(".half.tmp", b"from=1")
        self.put("bad.sms", b"no head at all")
        self.assertEqual(centre.poll_once(), 1)
        self.assertEqual(os.listdir(self.outbox), [".half.tmp"])
        self.assertEqual(self.log.entries[0]["error"], "not an SMS")
        self.assertEqual(self.answers(), [])

    def test_a_paid_answer_settles_the_order_and_logs_the_account(self):
        settled = []

        def settle(to, text):
            settled.append((to, text))
            return {"value_a": 5} if text == "BUY 30 ABC" else None

        centre = smscentre.SmsCentre(self.outbox, self.inbox,
                                     smscentre.load_script(["pay OK", "pay OK", "reply OK"]),
                                     self.log, settle)
        for i, text in enumerate(["BUY 30 ABC", "other", "BUY 30 ABC"]):
            self.put("%d.sms" % i, sms(text=text))
        centre.poll_once()
        self.assertEqual(settled, [("1065800", "BUY 30 ABC"), ("1065800", "other")])
        self.assertEqual([e.get("paid", "-") for e in self.log.entries], [{"value_a": 5}, None, "-"])
        self.assertEqual([a["text"] for a in self.answers()], ["OK", "OK", "OK"])

    def test_bad_rules_are_refused(self):
        for rule in ["reply", "pay", "from abc text", "from 123", "shout x", "silence now"]:
            with self.assertRaises(smscentre.ScriptError, msg=rule):
                smscentre.parse_rule(rule)


if __name__ == "__main__":
    unittest.main()
