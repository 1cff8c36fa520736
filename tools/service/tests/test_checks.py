import os
import signal
import socket
import subprocess
import sys
import time
import unittest

from service import commands
from service.packet import Head, Writer

from .peer import PACKAGE, ServiceProcess, pick_address, pre_login_body, session_body, u32

ACCOUNT = commands.PORTS[commands.ACCOUNT]
BUSINESS = commands.PORTS[commands.BUSINESS]


def gone(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except FileNotFoundError:
        return True


class RequestCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.svc = ServiceProcess()
        cls.svc.start()

    @classmethod
    def tearDownClass(cls):
        cls.svc.stop()

    def expect_refused(self, port, data, error, http=False):
        before = len(self.svc.log())
        with self.svc.client(port, http=http) as c:
            c.sock.sendall(c.http_wrap(data) if http else data)
            self.assertEqual(c.recv_some(), b"", error)
        self.assertEqual(self.svc.log()[before]["error"], error)

    def test_refused_heads(self):
        body = pre_login_body(u32(1))
        cases = [
            (ACCOUNT, Head(0xF1, 1, 0x8001, 1, 9, len(body)).pack() + body, "user id must be 0"),
            (ACCOUNT, Head(0xF1, 1, 0x9007, 1, 9, len(body)).pack() + body, "user id must be 0"),
            (ACCOUNT, Head(0xF1, 1, 0x8003, 1, 0, len(body)).pack() + body, "user id missing"),
            (ACCOUNT, Head(0xF1, 2, 0x9007, 1, 0, len(body)).pack() + body, "version 2"),
            (ACCOUNT, Head(0xF1, 1, 0x8005, 1, 0, len(body)).pack() + body,
             "unknown command 0x8005"),
            (BUSINESS, Head(0xF1, 1, 0x9007, 1, 0, len(body)).pack() + body,
             "command for the account server"),
            (ACCOUNT, Head(0xF1, 1, 0x9007, 1, 0, 300000).pack(), "body length 300000"),
            (ACCOUNT, Head(0xF1, 1, 0x9007, 1, 0, 24).pack() + bytes(24),
             "pre-login body of 24 bytes"),
            (ACCOUNT, Head(0xF1, 1, 0x9007, 1, 0, 32).pack() + bytes(32),
             "pre-login body does not decipher"),
            (ACCOUNT, b"\xf0" + bytes(20), "request starts with byte 0xF0"),
        ]
        for port, data, error in cases:
            self.expect_refused(port, data, error)

    def test_refused_http_requests(self):
        body = pre_login_body(u32(1))
        packet = Head(0xF1, 1, 0x9007, 1, 0, len(body) + 8).pack() + body
        self.expect_refused(ACCOUNT, packet, "head body length %d, HTTP body carries %d"
                            % (len(body) + 8, len(body)), http=True)
        self.expect_refused(ACCOUNT, b"PUT / HTTP/1.1\r\n\r\n", "HTTP method PUT")
        self.expect_refused(ACCOUNT, b"POST / HTTP/1.1\r\nHost:x\r\n\r\n",
                            "HTTP request without Content-Length")

    def test_body_problems_are_logged(self):
        with self.svc.client(ACCOUNT) as c:
            c.call(0x9007, 0, pre_login_body(u32(1) + b"\x01\x02"))
            self.assertEqual(self.svc.log()[-1]["problems"], ["2 body bytes left over"])

    def test_body_user_must_match_the_head(self):
        with self.svc.client(ACCOUNT) as c:
            _, body = c.call(0x8001, 0, pre_login_body(
                Writer().str8("c").u32(1).str8("p").u16(0).bytes()))
            user = int.from_bytes(body[1:5], "little")
            login = Writer().u32(user).u16(0).u16(0).raw(bytes(16)).u8(0).u8(0).str8("p")
            _, body = c.call(0x8003, user, pre_login_body(login.str8("c").bytes()))
            _, body = c.call(0x8007, user, session_body(u32(user + 1), body[1:17]))
        self.assertEqual(body, b"\x00")
        self.assertEqual(self.svc.log()[-1]["problems"], ["body user id differs from the head"])


class LifecycleTest(unittest.TestCase):
    def test_signal_stops_service_and_gateway(self):
        svc = ServiceProcess(gateway=True)
        svc.start()
        self.addCleanup(svc.stop)
        self.assertRegex(svc.ready_line, r"^ready 127\.0\.0\.\d+ media=8081 account=8082 "
                                         r"business=8083 feed=8085 gateway=\d+$")
        svc.process.send_signal(signal.SIGTERM)
        self.assertEqual(svc.process.wait(timeout=10), 0)
        for port in (ACCOUNT, svc.gateway_port):
            with self.assertRaises(ConnectionRefusedError):
                socket.create_connection((svc.address, port), timeout=2).close()

    def test_service_ends_with_its_parent(self):
        svc = ServiceProcess()
        self.addCleanup(svc.stop)
        parent = ("import subprocess, sys\n"
                  "p = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE)\n"
                  "print(p.pid, p.stdout.readline().decode().strip(), flush=True)\n")
        for _ in range(10):
            address = pick_address()
            out = subprocess.run([sys.executable, "-c", parent] + svc.command(address),
                                 capture_output=True, timeout=30).stdout.decode()
            if "ready" in out:
                break
        pid = int(out.split()[0])
        self.assertIn("ready " + address, out)
        deadline = time.monotonic() + 10
        while not gone(pid) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(gone(pid))

    def test_gateway_ends_when_the_service_is_killed(self):
        svc = ServiceProcess(gateway=True)
        svc.start()
        self.addCleanup(svc.stop)
        svc.process.kill()
        svc.process.wait(timeout=10)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                socket.create_connection((svc.address, svc.gateway_port), timeout=1).close()
            except ConnectionRefusedError:
                return
            time.sleep(0.05)
        self.fail("the gateway outlived the service")

    def test_taken_port_and_bad_address(self):
        with ServiceProcess() as svc:
            second = ServiceProcess()
            self.addCleanup(second.stop)
            result = subprocess.run(second.command(svc.address), capture_output=True, timeout=30)
            self.assertEqual(result.returncode, 3)
            self.assertIn(b"cannot listen on " + svc.address.encode(), result.stderr)
        result = subprocess.run([sys.executable, PACKAGE, "--addr", "10.0.0.1", "--content", "."],
                                capture_output=True, timeout=30)
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"not a loopback address", result.stderr)


if __name__ == "__main__":
    unittest.main()
