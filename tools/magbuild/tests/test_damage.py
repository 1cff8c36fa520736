import struct
import unittest
import zlib

from magbuild import damage, layout_file, page_record
from magbuild.png import SIGNATURE

from .tiny import tiny_issue


def differing(a, b):
    return [i for i in range(max(len(a), len(b))) if i >= len(a) or i >= len(b) or a[i] != b[i]]


class ByteDamage(unittest.TestCase):
    def setUp(self):
        self.built = layout_file(tiny_issue())
        self.data = self.built.bytes()
        self.fields = self.built.fields

    def test_poke_changes_only_the_field(self):
        names = ["header.page_count", "header.catalogue", "index.2.offset", "p1.cinx.count",
                 "p1.colm.col0.name_offset", "p2.arin.area0.res_count", "p2.blac.length",
                 "p2.arin.area0.act.item0.length", "p2.arin.area0.res1.seg0.length"]
        for name in names:
            f = self.fields[name]
            for value in damage.POKE_VALUES:
                with self.subTest(name=name, value=value):
                    out = damage.poke(self.data, self.fields, name, value)
                    self.assertEqual(len(out), len(self.data))
                    self.assertTrue(set(differing(self.data, out)) <= set(range(f.offset, f.offset + f.size)))
                    got = int.from_bytes(out[f.offset:f.offset + f.size], "little")
                    self.assertEqual(got, value & ((1 << (8 * f.size)) - 1))

    def test_truncate_keeps_a_prefix(self):
        for length in (0, 1, 55, 56, 73, 74, 110, 111, 294, len(self.data)):
            with self.subTest(length=length):
                self.assertEqual(damage.truncate(self.data, length), self.data[:length])
        with self.assertRaises(ValueError):
            damage.truncate(self.data, len(self.data) + 1)

    def test_chunk_length_past_the_record(self):
        record_end = 295 + 260
        for chunk in ("arin", "blac", "desc", "arin.area0", "arin.area0.res1", "gods"):
            with self.subTest(chunk=chunk):
                out = damage.chunk_past_record(self.data, self.fields, 2, chunk, extra=1)
                f = self.fields["p2.%s.length" % chunk]
                self.assertLessEqual(set(differing(self.data, out)), set(range(f.offset, f.offset + 4)))
                length = struct.unpack_from("<I", out, f.offset)[0]
                self.assertEqual(f.offset + 4 + length, record_end + 1)

    def test_catalogue_chunks_past_the_record(self):
        out = damage.chunk_past_record(self.data, self.fields, 1, "cinx.entry0", extra=8)
        f = self.fields["p1.cinx.entry0.length"]
        self.assertEqual(f.offset + 4 + struct.unpack_from("<I", out, f.offset)[0], 295 + 8)

    def test_string_without_room(self):
        out = damage.string_past_end(self.data, self.fields, "issue")
        count = struct.unpack_from("<H", out, 78)[0]
        self.assertEqual(78 + 2 + 2 * count, len(self.data) + 1)
        self.assertLessEqual(set(differing(self.data, out)), {78, 79})

    def test_text_without_room(self):
        name = "p1.cinx.entry0.title.length"
        out = damage.text_without_room(self.data, self.fields, name)
        f = self.fields[name]
        self.assertEqual(f.offset + 4 + struct.unpack_from("<I", out, f.offset)[0], len(self.data) + 2)

    def test_zero_design_size_and_row_height(self):
        out = damage.zero_design_size(self.data, self.fields)
        self.assertLessEqual(set(differing(self.data, out)), {28, 29, 30, 31})
        self.assertEqual(out[28:32], bytes(4))
        out = damage.poke(self.data, self.fields, "p1.ctyp.row_height", 0)
        self.assertEqual(out[155:157], bytes(2))

    def test_broken_picture_has_a_png_head_but_no_stream(self):
        pic = damage.broken_picture()
        self.assertEqual(pic[:8], SIGNATURE)
        idat = pic.index(b"IDAT")
        length = struct.unpack(">I", pic[idat - 4:idat])[0]
        with self.assertRaises(zlib.error):
            zlib.decompress(pic[idat + 4:idat + 4 + length])


class CountsOverTheCaps(unittest.TestCase):
    def count(self, writer, name):
        f = writer.fields[name]
        return int.from_bytes(writer.bytes()[f.offset:f.offset + f.size], "little")

    def test_catalogue_one_past_each_cap(self):
        w = damage.overfull_catalogue(5).record_writer()
        self.assertEqual(self.count(w, "colm.count"), 49)
        self.assertEqual(self.count(w, "cinx.count"), 49)
        self.assertIn("cinx.entry48.title.text", w.fields)

    def test_content_one_past_each_cap(self):
        w = damage.overfull_content(6).record_writer()
        self.assertEqual(self.count(w, "arin.count"), 65)
        self.assertEqual(self.count(w, "arin.area0.res_count"), 17)
        self.assertEqual(self.count(w, "arin.area0.act.count"), 5)
        self.assertEqual(self.count(w, "gods.length") // 8, 11)
        self.assertEqual(self.count(w, "adgd.length") // 4, 11)

    def test_page_with_a_broken_background(self):
        issue = tiny_issue()
        issue.pages[1].background = damage.broken_picture()
        record = page_record(issue, 2)
        self.assertEqual(record[29:29 + 8], SIGNATURE)


if __name__ == "__main__":
    unittest.main()
