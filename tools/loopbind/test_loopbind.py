"""Wildcard binds under the preloaded library end on loopback; other binds are left alone.

Run as: LD_PRELOAD=<library> python3 test_loopbind.py
"""

import os
import socket
import sys
import unittest


class LoopbindTest(unittest.TestCase):
    def test_preloaded(self):
        self.assertIn("loopbind", os.environ.get("LD_PRELOAD", ""))

    def test_ipv4_wildcard_becomes_loopback(self):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
            s.bind(("0.0.0.0", 0))
            self.assertEqual(s.getsockname()[0], "127.0.0.1")

    def test_dual_stack_wildcard_becomes_mapped_loopback(self):
        if not socket.has_ipv6:
            self.skipTest("no IPv6")
        with socket.socket(socket.AF_INET6, socket.SOCK_STREAM) as s:
            s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
            s.bind(("::", 0))
            self.assertEqual(s.getsockname()[0], "::ffff:127.0.0.1")
            s.listen(1)
            port = s.getsockname()[1]
            with socket.create_connection(("127.0.0.1", port), timeout=5):
                pass

    def test_other_loopback_address_is_kept(self):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
            s.bind(("127.0.0.3", 0))
            self.assertEqual(s.getsockname()[0], "127.0.0.3")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
