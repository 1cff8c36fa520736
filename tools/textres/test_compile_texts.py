#!/usr/bin/env python3
"""Self-test of the text table compiler: the table layout, gaps, escapes and refusals."""

import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compile_texts as ct  # noqa: E402


def decode(table):
    entries = []
    offset = 0
    while offset < len(table):
        (length,) = struct.unpack_from("<H", table, offset)
        data = table[offset + 2 : offset + 2 + length]
        assert data[-2:] == b"\0\0", "every entry ends with its zero unit"
        entries.append(data[:-2].decode("utf-16-le"))
        offset += 2 + length
    assert offset == len(table), "the table ends exactly with its last entry"
    return entries


class CompileTexts(unittest.TestCase):
    def test_layout_with_gaps(self):
        table = ct.encode(ct.parse("0\tzero\n3\tthree\n"))
        self.assertEqual(table[:8], b"\x0a\x00z\x00e\x00r\x00")
        self.assertEqual(decode(table), ["zero", "", "", "three"])
        self.assertEqual(table[12:16], b"\x02\x00\x00\x00")

    def test_escapes_and_trailing_spaces(self):
        entries = ct.parse("0\ta\\nb\\\\c\\td \n")
        self.assertEqual(entries, ["a\nb\\c\td "])
        with self.assertRaises(ct.SourceError):
            ct.parse("0\tbad \\x\n")
        with self.assertRaises(ct.SourceError):
            ct.parse("0\tends \\\n")

    def test_comments_blank_lines_and_wide_characters(self):
        entries = ct.parse("# note\n\n0\t\u4e2d\U0001F600\r\n")
        self.assertEqual(entries, ["\u4e2d\U0001F600"])
        table = ct.encode(entries)
        self.assertEqual(struct.unpack_from("<H", table)[0], 8)

    def test_refusals(self):
        for bad in ("1\ta\n1\tb\n", "2\ta\n1\tb\n", "x\ta\n", "1 a\n", "-1\ta\n", "\u0661\ta\n"):
            with self.assertRaises(ct.SourceError, msg=repr(bad)):
                ct.parse(bad)
        with self.assertRaises(ct.SourceError):
            ct.encode(["x" * 20000])
        with self.assertRaises(ct.SourceError):
            ct.encode(["a\0b"])

    def test_compiles_a_folder(self):
        with tempfile.TemporaryDirectory() as d:
            src = os.path.join(d, "src")
            out = os.path.join(d, "out", "icon")
            os.makedirs(src)
            for name in ("textres.txt", "tip.txt", "help.txt"):
                with open(os.path.join(src, name), "w", encoding="utf-8") as f:
                    f.write(f"1\t{name}\n")
            self.assertEqual(ct.main(["compile_texts.py", src, out]), 0)
            self.assertEqual(sorted(os.listdir(out)), ["help.txt", "textres.dat", "tip.txt"])
            with open(os.path.join(out, "textres.dat"), "rb") as f:
                self.assertEqual(decode(f.read()), ["", "textres.txt"])
            with open(os.path.join(src, "tip.txt"), "w", encoding="utf-8") as f:
                f.write("oops\n")
            self.assertEqual(ct.main(["compile_texts.py", src, out]), 1)

    def test_deployment_sources_compile(self):
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "texts")
        for source_name, _ in ct.TABLES:
            with open(os.path.join(root, source_name), encoding="utf-8") as f:
                entries = ct.parse(f.read(), source_name)
            decode(ct.encode(entries, source_name))
            if source_name == "textres.txt":
                self.assertGreaterEqual(ord(entries[2][0]), 0x4E00)


if __name__ == "__main__":
    unittest.main()
