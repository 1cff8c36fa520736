import os
import struct
import tempfile
import unittest

from magbuild import MagView, build_file, chunks, load_dir
from magbuild.cli import build_demo
from magbuild.png import SIGNATURE

DEMO = os.path.join(os.path.dirname(__file__), "..", "..", "..", "data", "demo")


class DemoCatalogue(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.titles = load_dir(DEMO)

    def test_two_titles_with_two_issues_each(self):
        self.assertGreaterEqual(len(self.titles), 2)
        for doc, issues in self.titles:
            self.assertGreaterEqual(len(issues), 2, doc["title"])

    def test_every_issue_has_what_a_reader_shows(self):
        for _, issues in self.titles:
            for issue in issues:
                with self.subTest(issue=issue.file_name()):
                    view = MagView(build_file(issue))
                    kinds = [e[2] for e in view.entries]
                    self.assertIn(1, kinds)
                    self.assertEqual(view.catalogue, kinds.index(1))
                    self.assertEqual(kinds[kinds.index(1) + 1], 2)
                    self.assertEqual(view.present(), list(range(1, view.page_count + 1)))
                    content = [view.record(n) for n in view.present() if kinds[n - 1] != 1]
                    self.assertGreaterEqual(len(content), 4)
                    for record in content:
                        tags = [t for t, _, _ in chunks(record)]
                        self.assertIn(b"ARIN", tags)
                        self.assertLessEqual(len(record), 262144)
                    self.assertEqual(view.record(1)[17:21], b"BLAC")
                    self.assertEqual(view.record(1)[29:37], SIGNATURE)

    def test_catalogue_entries_lead_to_pages_of_the_issue(self):
        for _, issues in self.titles:
            for issue in issues:
                ids = set(issue.page_ids())
                for page in issue.pages:
                    for entry in getattr(page, "entries", []):
                        self.assertTrue(entry.page_ids and set(entry.page_ids) <= ids)

    def test_build_is_stable(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            build_demo(DEMO, a)
            build_demo(DEMO, b)
            names = sorted(os.listdir(a))
            self.assertIn("manifest.json", names)
            self.assertEqual(names, sorted(os.listdir(b)))
            for name in names:
                with open(os.path.join(a, name), "rb") as fa, open(os.path.join(b, name), "rb") as fb:
                    self.assertEqual(fa.read(), fb.read(), name)


class GeneratedPictures(unittest.TestCase):
    def test_png_chunks_carry_valid_crcs(self):
        import zlib
        from magbuild.art import render
        data = render({"scene": "harbour", "size": [40, 30], "title": "Hi"})
        self.assertEqual(data[:8], SIGNATURE)
        pos, kinds = 8, []
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 4:pos + 8 + length]
            self.assertEqual(struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0],
                             zlib.crc32(body) & 0xFFFFFFFF)
            if kind == b"IDAT":
                self.assertEqual(len(zlib.decompress(body[4:])), 30 * (1 + 40 * 3))
            kinds.append(kind)
            pos += 12 + length
        self.assertEqual(kinds, [b"IHDR", b"IDAT", b"IEND"])


if __name__ == "__main__":
    unittest.main()
