import os
import tempfile
import unittest

from service import addressfiles, commands, gateway
from service.packet import ipv4_bytes

from .peer import CONN_HOST, ServiceProcess, pre_login_body, u32

ACCOUNT = commands.PORTS[commands.ACCOUNT]


class RoutingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.svc = ServiceProcess(gateway=True)
        cls.svc.start()

    @classmethod
    def tearDownClass(cls):
        cls.svc.stop()

    def status(self, online_host):
        with self.svc.gateway_client(online_host) as c:
            c.send(0x9007, 0, pre_login_body(u32(5)))
            return c.read_http()[0]

    def test_routes(self):
        cases = [
            ("%s:%d" % (CONN_HOST, ACCOUNT), 200),
            ("FEEDS.KORVALEN.INVALID:%d" % ACCOUNT, 200),
            ("%s:%d" % (self.svc.address, ACCOUNT), 200),
            ("10.1.2.3:%d" % ACCOUNT, 502),
            ("korvalen.example:%d" % ACCOUNT, 502),
            ("%s" % CONN_HOST, 502),
            (None, 502),
        ]
        for online_host, status in cases:
            self.assertEqual(self.status(online_host), status, online_host)

    def test_other_paths_are_not_relayed(self):
        with self.svc.gateway_client(None) as c:
            c.sock.sendall(b"POST /x HTTP/1.1\r\nHost:a\r\nContent-Length:0\r\n\r\n")
            self.assertEqual(c.read_http()[0], 404)


class ConfigTest(unittest.TestCase):
    def test_named_hosts_and_loopback_only(self):
        conf = gateway.render_config("/p", "127.0.0.5", 9000, "127.0.0.5",
                                     hosts=("kj.example.invalid", ".rss.invalid"))
        self.assertIn("listen 127.0.0.5:9000;", conf)
        self.assertIn('"~*^kj\\.example\\.invalid:(?<kj_port>\\d{1,5})$" "127.0.0.5:$kj_port";',
                      conf)
        self.assertIn('"~*^[^:]+\\.rss\\.invalid:', conf)
        with self.assertRaises(ValueError):
            gateway.render_config("/p", "0.0.0.0", 9000, "127.0.0.5")


class AddressFilesTest(unittest.TestCase):
    def test_files_point_at_the_service_and_gateway(self):
        with tempfile.TemporaryDirectory() as folder:
            names = addressfiles.write(folder, "127.0.0.9", "127.0.0.9", 18080)
            self.assertEqual(names, ["defaultip.dat", "gateway.ini", "ipconfig.ini"])

            def read(name):
                with open(os.path.join(folder, name), "rb") as f:
                    return f.read()
            self.assertEqual(read("gateway.ini").decode("utf-16-le"),
                             "GATEWAY: 127.0.0.9:18080\r\n")
            self.assertEqual(read("ipconfig.ini").decode("utf-16-le"),
                             "CONIP: 127.0.0.9\r\nRSSIP: 127.0.0.9\r\n")
            self.assertEqual(read("defaultip.dat"), ipv4_bytes("127.0.0.9") * 2)

    def test_service_writes_them_before_ready(self):
        with tempfile.TemporaryDirectory() as folder:
            with ServiceProcess(gateway=True, extra=["--address-files", folder]) as svc:
                with open(os.path.join(folder, "gateway.ini"), "rb") as f:
                    self.assertEqual(f.read().decode("utf-16-le"),
                                     "GATEWAY: %s:%d\r\n" % (svc.address, svc.gateway_port))


if __name__ == "__main__":
    unittest.main()
