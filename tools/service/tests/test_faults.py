import os
import subprocess
import sys
import time
import unittest

from service import commands
from service.packet import HEAD_SIZE, Head

from .peer import PACKAGE, ServiceProcess, pre_login_body, u32

ACCOUNT_PORT = commands.PORTS[commands.ACCOUNT]
FEED_PORT = commands.PORTS[commands.FEED]
HEARTBEAT = 0x9007
ECHO = 0x01020304


def heartbeat_reply(seq):
    return Head(0xF0, 1, 0x9008, seq, 0, 4).pack() + u32(ECHO)


class FaultTest(unittest.TestCase):
    def service(self, *faults, **kwargs):
        svc = ServiceProcess(faults=faults, **kwargs)
        svc.start()
        self.addCleanup(svc.stop)
        return svc

    def client(self, svc, port=ACCOUNT_PORT, http=False):
        client = svc.client(port, http=http)
        self.addCleanup(client.close)
        return client

    def heartbeat(self, client):
        client.send(HEARTBEAT, 0, pre_login_body(u32(ECHO)))

    def read_to_end(self, client):
        data = client.buffer
        while True:
            chunk = client.recv_some()
            if not chunk:
                return data
            data += chunk

    def test_silence_keeps_the_connection(self):
        svc = self.service("heartbeat:silence,times=1")
        c = self.client(svc)
        self.heartbeat(c)
        self.assertIsNone(c.recv_some(0.5))
        self.heartbeat(c)
        head, body = c.read_reply()
        self.assertEqual((head.seq, body), (c.seq, u32(ECHO)))
        self.assertEqual(svc.log()[0]["fault"], "heartbeat:silence,times=1")

    def test_close_and_close_after(self):
        for rule, kept in (("heartbeat:close", 0), ("heartbeat:close-after=5", 5),
                           ("heartbeat:close-after=17", 17)):
            svc = self.service(rule)
            c = self.client(svc)
            self.heartbeat(c)
            self.assertEqual(self.read_to_end(c), heartbeat_reply(c.seq)[:kept], rule)

    def test_split_reply_arrives_in_pieces(self):
        svc = self.service("heartbeat:split=3/10,pause=300")
        c = self.client(svc)
        self.heartbeat(c)
        chunks = [c.recv_some() for _ in range(3)]
        self.assertEqual([len(x) for x in chunks], [3, 7, 9])
        self.assertEqual(b"".join(chunks), heartbeat_reply(c.seq))

    def test_merge_sends_the_reply_with_the_next(self):
        svc = self.service("heartbeat:merge,times=1")
        c = self.client(svc)
        self.heartbeat(c)
        self.assertIsNone(c.recv_some(0.4))
        self.heartbeat(c)
        data = c.recv_some()
        self.assertEqual(data, heartbeat_reply(c.seq - 1) + heartbeat_reply(c.seq))

    def test_malformed_reply_heads(self):
        cases = [
            ("heartbeat:bad-start", lambda d: d[0] == 0x00),
            ("heartbeat:bad-start=0xF1", lambda d: d[0] == 0xF1),
            ("heartbeat:long-length", lambda d: Head.parse(d).length == 255986),
            ("heartbeat:long-length=70000", lambda d: Head.parse(d).length == 70000),
        ]
        for rule, check in cases:
            svc = self.service(rule)
            c = self.client(svc)
            self.heartbeat(c)
            data = c.recv_some()
            self.assertEqual(len(data), HEAD_SIZE + 4, rule)
            self.assertTrue(check(data), rule)
            self.assertEqual(data[1:11], heartbeat_reply(c.seq)[1:11], rule)

    def test_scripted_bodies(self):
        cases = [
            ("login:result=6", "06"),
            ("login:result=9", "09"),
            ("login:result=1", "0101" + "7f0000" + "%02x"),
            ("login:result=1,server=2,address=127.0.0.9", "0102" "7f000009"),
            ("login:result=131,price=0x0C05", "83" "050c0000"),
            ("login:result=0,extra=aabb", "00aabb"),
            ("login:body=0102", "0102"),
        ]
        for rule, expected in cases:
            svc = self.service(rule)
            c = self.client(svc)
            head, body = c.call(0x8003, 77, pre_login_body(u32(77) + bytes(40)))
            if "%" in expected:
                expected = expected % int(svc.address.rsplit(".", 1)[1])
            self.assertEqual((head.command, body.hex()), (0x8004, expected), rule)

    def test_reply_under_another_command(self):
        svc = self.service("login:body=00aa,reply-cmd=0x8116")
        c = self.client(svc)
        head, body = c.call(0x8003, 77, pre_login_body(u32(77) + bytes(40)))
        self.assertEqual((head.command, body.hex()), (0x8116, "00aa"))

    def test_scripted_login_makes_no_session(self):
        svc = self.service("login:result=0,extra=" + "00" * 16)
        c = self.client(svc)
        c.call(0x8003, 77, pre_login_body(u32(77) + bytes(40)))
        head, body = c.call(0x8007, 77, bytes(16))
        self.assertEqual(body[0], commands.SESSION_LOST)

    def test_scripted_answer_for_a_command_without_handler(self):
        svc = self.service("get-magazine:result=17")
        c = self.client(svc, commands.PORTS[commands.MEDIA])
        head, body = c.call(0x8207, 5, bytes(16))
        self.assertEqual((head.command, body), (0x8208, b"\x11"))
        self.assertEqual(svc.log()[0]["problems"], ["no session for user 5"])

    def test_delay(self):
        svc = self.service("heartbeat:delay=600")
        c = self.client(svc)
        self.heartbeat(c)
        self.assertIsNone(c.recv_some(0.2))
        self.assertEqual(c.read_reply()[1], u32(ECHO))

    def test_skip_and_times(self):
        svc = self.service("heartbeat:body=0a0b,skip=1,times=2")
        c = self.client(svc)
        bodies = []
        for _ in range(4):
            self.heartbeat(c)
            bodies.append(c.read_reply()[1].hex())
        self.assertEqual(bodies, ["04030201", "0a0b", "0a0b", "04030201"])

    def test_targets(self):
        svc = self.service("business:body=01", "account/login:body=02", "0x9007:body=03")
        c = self.client(svc)
        self.heartbeat(c)
        self.assertEqual(c.read_reply()[1], b"\x03")
        b = self.client(svc, commands.PORTS[commands.BUSINESS])
        self.assertEqual(b.call(0x8121, 5, bytes(16))[1], b"\x01")

    def test_scenario_file(self):
        svc = ServiceProcess()
        path = os.path.join(svc.content, "faults.txt")
        with open(path, "w") as f:
            f.write("# refuse the first login, then answer\n\nlogin:result=5,times=1\n"
                    "heartbeat:body=ff\n")
        svc.scenario = path
        svc.start()
        self.addCleanup(svc.stop)
        c = self.client(svc)
        login = pre_login_body(u32(77) + bytes(40))
        self.assertEqual(c.call(0x8003, 77, login)[1], b"\x05")
        self.assertEqual(c.call(0x8003, 77, login)[1], bytes([commands.NO_USER]))
        self.heartbeat(c)
        self.assertEqual(c.read_reply()[1], b"\xff")

    def test_bad_rule_stops_the_start(self):
        for rule in ("heartbeat", "nosuch:silence", "heartbeat:explode", "heartbeat:split=x"):
            result = subprocess.run([sys.executable, PACKAGE, "--addr", "127.0.0.3",
                                     "--content", ".", "--fault", rule],
                                    capture_output=True, timeout=30)
            self.assertEqual(result.returncode, 2, rule)
            self.assertEqual(result.stdout, b"", rule)


class HttpFaultTest(FaultTest):
    def http_heartbeat(self, *faults):
        svc = self.service(*faults)
        c = self.client(svc, http=True)
        self.heartbeat(c)
        return svc, c

    def test_status_404(self):
        svc, c = self.http_heartbeat("heartbeat:http-404")
        status, headers, body = c.read_http()
        self.assertEqual((status, body), (404, b""))

    def test_missing_length_header(self):
        svc, c = self.http_heartbeat("heartbeat:no-length")
        data = self.read_to_end(c)
        head, _, body = data.partition(b"\r\n\r\n")
        self.assertTrue(head.startswith(b"HTTP/1.1 200 OK\r\n"))
        self.assertNotIn(b"length", head.lower())
        self.assertEqual(body, heartbeat_reply(c.seq))

    def test_lower_case_length_header(self):
        svc, c = self.http_heartbeat("heartbeat:lower-length")
        status, headers, body = c.read_http()
        self.assertIn(b"\r\nContent-length: 19\r\n", self.raw_head(c, status, headers))
        self.assertEqual(body, heartbeat_reply(c.seq))

    def raw_head(self, c, status, headers):
        return ("HTTP/1.1 %d OK\r\n" % status + "".join(
            "%s: %s\r\n" % ("Content-length" if k == "content-length" else k, v)
            for k, v in headers.items())).encode()

    def test_head_split_over_writes(self):
        svc, c = self.http_heartbeat("heartbeat:split-head=10,pause=300")
        first = c.recv_some()
        self.assertEqual(first, b"HTTP/1.1 2")
        c.buffer = first
        status, headers, body = c.read_http()
        self.assertEqual((status, body), (200, heartbeat_reply(c.seq)))

    def test_feed_faults(self):
        svc = ServiceProcess(faults=["feed:http-404,times=1"])
        os.makedirs(os.path.join(svc.content, "feeds"))
        with open(os.path.join(svc.content, "feeds", "routes.json"), "w") as f:
            f.write('{"channelList?ClassID=3": "channel3.xml"}')
        xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list><item>Ärger</item></list>"
        with open(os.path.join(svc.content, "feeds", "channel3.xml"), "w", encoding="utf-8") as f:
            f.write(xml)
        svc.start()
        self.addCleanup(svc.stop)
        c = self.client(svc, FEED_PORT, http=True)
        query = b"channelList?ClassID=3"
        results = []
        for _ in range(2):
            c.sock.sendall(c.http_wrap(query))
            status, headers, body = c.read_http()
            results.append((status, body.decode("utf-8")))
        self.assertEqual(results, [(404, ""), (200, xml)])
        self.assertEqual(headers["content-type"], "text/xml; charset=utf-8")
        c.sock.sendall(c.http_wrap(b"unknown?x=1"))
        self.assertEqual(c.read_http()[0], 404)
        self.assertEqual([(e["query"], e["status"]) for e in svc.log()],
                         [("channelList?ClassID=3", 404), ("channelList?ClassID=3", 200),
                          ("unknown?x=1", 404)])


# The raw-packet cases run again over HTTP; only the HTTP cases are added here.
for _name in [n for n in vars(FaultTest) if n.startswith("test_")]:
    if _name not in ("test_scripted_bodies", "test_skip_and_times"):
        setattr(HttpFaultTest, _name, None)


if __name__ == "__main__":
    unittest.main()
