"""Test peers of the local service: the service process on its own 127.0.0.N and a client
that speaks the reader's side of the protocol, directly or through the gateway."""

import json
import os
import random
import select
import socket
import struct
import subprocess
import sys
import tempfile
import time

from service import tea
from service.packet import HEAD_SIZE, REQUEST_START, VERSION, Head

PACKAGE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXIT_PORT_TAKEN = 3
READY_TIMEOUT = 15.0
IO_TIMEOUT = 5.0
KEY_SUFFIX = "4711"
CONN_HOST = "conn.korvalen.invalid"

_rng = random.Random(os.getpid() * 1000003 + int(time.time() * 1000))


def pick_address():
    """A loopback address 127.0.0.N for one service; N avoids .0, .1 and .255."""
    return "127.0.0.%d" % _rng.randint(2, 254)


def free_port(address):
    with socket.socket() as s:
        s.bind((address, 0))
        return s.getsockname()[1]


class ServiceProcess:
    """The service as a child process; use as a context manager."""

    def __init__(self, content=None, faults=(), scenario=None, gateway=False, extra=()):
        self._tmp = tempfile.TemporaryDirectory(prefix="kj-service-test-")
        self.content = content or os.path.join(self._tmp.name, "content")
        os.makedirs(self.content, exist_ok=True)
        self.log_path = os.path.join(self._tmp.name, "requests.log")
        self.faults = list(faults)
        self.scenario = scenario
        self.gateway = gateway
        self.extra = list(extra)
        self.address = None
        self.gateway_port = None
        self.process = None
        self.ready_line = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def command(self, address):
        cmd = [sys.executable, PACKAGE, "--addr", address, "--content", self.content,
               "--log", self.log_path]
        for rule in self.faults:
            cmd += ["--fault", rule]
        if self.scenario:
            cmd += ["--scenario", self.scenario]
        if self.gateway:
            cmd += ["--gateway-port", str(self.gateway_port)]
        return cmd + self.extra

    def start(self):
        for _ in range(20):
            address = pick_address()
            if self.gateway:
                self.gateway_port = free_port(address)
            self.process = subprocess.Popen(self.command(address), stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
            line = self._read_line()
            if line.startswith("ready "):
                self.address = address
                self.ready_line = line
                return
            code = self.process.wait(timeout=READY_TIMEOUT)
            errors = self.process.stderr.read().decode(errors="replace")
            self._close_pipes()
            if code != EXIT_PORT_TAKEN:
                raise RuntimeError("service did not start (%s): %s" % (code, errors))
        raise RuntimeError("no free loopback address found")

    def _read_line(self):
        ready, _, _ = select.select([self.process.stdout], [], [], READY_TIMEOUT)
        if not ready:
            self.process.kill()
            return ""
        return self.process.stdout.readline().decode().strip()

    def _close_pipes(self):
        self.process.stdout.close()
        self.process.stderr.close()

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        if self.process is not None:
            self._close_pipes()
        self.process = None
        self._tmp.cleanup()

    def log(self):
        if not os.path.exists(self.log_path):
            return []
        with open(self.log_path, encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    def client(self, role_port, http=False, online_host=None):
        return Client(self.address, role_port, http=http, online_host=online_host)

    def gateway_client(self, online_host):
        return Client(self.address, self.gateway_port, http=True, online_host=online_host)


def request_key():
    """A per-request key as the reader makes it: decimal seconds and the suffix, zero-padded."""
    return ("%d%s" % (int(time.time()), KEY_SUFFIX)).encode()[:15].ljust(16, b"\0")


def pre_login_body(plain):
    key = request_key()
    return key + tea.encrypt(plain, key)


def session_body(plain, key):
    return tea.encrypt(plain, key)


class Client:
    """One connection to a server port; packets go raw or wrapped in the reader's HTTP POST."""

    def __init__(self, address, port, http=False, online_host=None):
        self.address = address
        self.port = port
        self.http = http
        self.online_host = online_host
        self.sock = socket.create_connection((address, port), timeout=IO_TIMEOUT)
        self.buffer = b""
        self.seq = 100

    def close(self):
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def packet(self, command, user, body):
        self.seq += 1
        return Head(REQUEST_START, VERSION, command, self.seq, user, len(body)).pack() + body

    def http_wrap(self, data):
        head = "POST / HTTP/1.1\r\nHost:10.0.0.172:80\r\n"
        if self.online_host:
            head += "X-Online-Host:%s\r\n" % self.online_host
        head += "Content-Length:%d\r\nConnection: Keep-Alive\r\n\r\n" % len(data)
        return head.encode() + data

    def send(self, command, user, body):
        data = self.packet(command, user, body)
        self.sock.sendall(self.http_wrap(data) if self.http else data)

    def recv_some(self, timeout=IO_TIMEOUT):
        """One recv call's bytes (b"" at end of stream); None when nothing came in time."""
        self.sock.settimeout(timeout)
        try:
            return self.sock.recv(65536)
        except socket.timeout:
            return None

    def _fill(self, n):
        while len(self.buffer) < n:
            data = self.recv_some()
            if not data:
                raise EOFError("connection ended after %d bytes" % len(self.buffer))
            self.buffer += data

    def _take(self, n):
        self._fill(n)
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def read_http(self):
        """(status, headers, body) of one HTTP reply."""
        while b"\r\n\r\n" not in self.buffer:
            data = self.recv_some()
            if not data:
                raise EOFError("connection ended inside the HTTP head")
            self.buffer += data
        head, _, self.buffer = self.buffer.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        status = int(lines[0].split(" ")[1])
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        if "content-length" in headers:
            return status, headers, self._take(int(headers["content-length"]))
        while True:
            data = self.recv_some()
            if not data:
                break
            self.buffer += data
        body, self.buffer = self.buffer, b""
        return status, headers, body

    def read_reply(self):
        """(head, body) of one reply packet."""
        if self.http:
            status, _, data = self.read_http()
            if status != 200:
                raise AssertionError("HTTP status %d" % status)
            head = Head.parse(data)
            return head, data[HEAD_SIZE:HEAD_SIZE + head.length]
        head = Head.parse(self._take(HEAD_SIZE))
        return head, self._take(head.length)

    def call(self, command, user, body):
        self.send(command, user, body)
        return self.read_reply()


def u32(value):
    return struct.pack("<I", value)
