import struct
import unittest

from magbuild import (NETWORK_BLOCK, build_cover_file, build_file, edition_bytes, index_block,
                      iter_records, layout_file, page_list_bytes, page_list_for)

from .tiny import CATALOGUE, CONTENT, GOLDEN, h, tiny_issue


class CompactLayout(unittest.TestCase):
    def test_tiny_issue_matches_golden_bytes(self):
        data = build_file(tiny_issue())
        for start in range(0, max(len(data), len(GOLDEN)), 16):
            self.assertEqual(data[start:start + 16].hex(), GOLDEN[start:start + 16].hex(),
                             "first difference in bytes %d-%d" % (start, start + 15))
        self.assertEqual(len(data), 555)

    def test_field_map_points_at_the_bytes(self):
        built = layout_file(tiny_issue())
        data = built.bytes()
        cases = [("header.page_count", 20, 2, 2), ("index.2.offset", 65, 4, 295),
                 ("p2.arin.area0.res1.seg0.size", 513, 1, 14),
                 ("p1.cinx.entry0.title.length", 110 + 173 + 4, 4, 4),
                 ("p1.ctyp.row_height", 110 + 25 + 20, 2, 30),
                 ("strings.title.count", 74, 2, 1)]
        for name, offset, size, value in cases:
            with self.subTest(name):
                f = built.fields[name]
                self.assertEqual((f.offset, f.size), (offset, size))
                self.assertEqual(int.from_bytes(data[offset:offset + size], "little"), value)

    def test_records_come_with_their_page_numbers(self):
        records = list(iter_records(tiny_issue()))
        self.assertEqual([(r.number, r.page_id, r.kind) for r in records], [(1, 10, 1), (2, 11, 2)])
        self.assertEqual(records[0].data, CATALOGUE)
        self.assertEqual(records[1].data, CONTENT)

    def test_second_magic_keeps_the_layout(self):
        issue = tiny_issue()
        issue.magic = b"jmag"
        data = build_file(issue)
        self.assertEqual(data, b"jmag" + GOLDEN[4:])

    def test_partial_file_reads_not_downloaded(self):
        data = build_file(tiny_issue(), present=[1])
        self.assertEqual(data[56 + 9:56 + 18], h("FFFFFFFF 0B000000 02"))
        self.assertEqual(len(data), 295)

    def test_file_without_header_word_starts_its_index_at_52(self):
        data = build_file(tiny_issue(), with_header_word=False)
        self.assertEqual(struct.unpack_from("<I", data, 52)[0], 106)
        self.assertEqual(data[52:52 + 18], h("6A000000 0A000000 01 23010000 0B000000 02"))


class NetworkLayout(unittest.TestCase):
    def test_cover_record_at_4556_behind_a_block_of_500_entries(self):
        issue = tiny_issue()
        issue.actions = None
        data = build_file(issue, layout="network", with_strings=False)
        self.assertEqual(data[:20], GOLDEN[:8] + h("FFFFFFFF FFFFFFFF FFFFFFFF"))
        self.assertEqual(data[20:48], GOLDEN[20:48])
        self.assertEqual(data[48:56], h("FFFFFFFF 00000000"))
        self.assertEqual(data[56:74], h("CC110000 0A000000 01 85120000 0B000000 02"))
        self.assertEqual(data[74:NETWORK_BLOCK], b"\xff" * (NETWORK_BLOCK - 74))
        self.assertEqual(data[NETWORK_BLOCK:], CATALOGUE + CONTENT)

    def test_arrival_order_and_strings_at_the_end(self):
        issue = tiny_issue()
        issue.actions = None
        pages = [issue.pages[0]] + [issue.pages[1]] * 2
        issue.pages = pages
        data = build_file(issue, layout="network", order=[3, 2])
        first = NETWORK_BLOCK + len(CATALOGUE)
        self.assertEqual(struct.unpack_from("<I", data, 56 + 18)[0], first)
        self.assertEqual(struct.unpack_from("<I", data, 56 + 9)[0], first + len(CONTENT))
        strings = first + 2 * len(CONTENT)
        self.assertEqual(struct.unpack_from("<III", data, 8), (strings, strings + 4, strings + 8))
        self.assertEqual(data[strings:], h("0100 5700 0100 3500 0000"))

    def test_more_than_500_pages_do_not_fit(self):
        issue = tiny_issue()
        issue.pages = issue.pages * 251
        with self.assertRaises(ValueError):
            build_file(issue, layout="network")

    def test_index_block_is_the_header_from_20_and_the_index(self):
        block = index_block(tiny_issue())
        self.assertEqual(block[:28], GOLDEN[20:48])
        self.assertEqual(block[28:36], h("FFFFFFFF 00000000"))
        self.assertEqual(block[36:], h("CC110000 0A000000 01 85120000 0B000000 02"))


class CoverOnlyFile(unittest.TestCase):
    def test_block_of_0xff_with_the_first_fields_then_the_record(self):
        data = build_cover_file(0x11223344, CONTENT, screen=(240, 320))
        self.assertEqual(len(data), 4556 + len(CONTENT))
        self.assertEqual(data[:56], h("""
            4B4A4147 44332211 FFFFFFFF FFFFFFFF FFFFFFFF
            F401 01000000 02 00 F000 4001
            FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF
            FFFFFFFF 00000000"""))
        self.assertEqual(data[56:65], h("CC110000 00000000 00"))
        self.assertEqual(data[65:4556], b"\xff" * (4556 - 65))
        self.assertEqual(data[4556:], CONTENT)


class ReaderFiles(unittest.TestCase):
    def test_page_list_of_three_pages(self):
        data = page_list_bytes(7, [(11, 1, 0), (12, 1, 0), (13, 1, 0)])
        self.assertEqual(data, h("07000000 0300 0B000000 01 00 0C000000 01 00 0D000000 01 00"))

    def test_page_list_of_a_partial_issue(self):
        data = page_list_for(tiny_issue(), present=[1], wanted=[2])
        self.assertEqual(data, h("44332211 0200 0A000000 00 01 0B000000 01 00"))

    def test_edition_choice(self):
        self.assertEqual((edition_bytes(True), edition_bytes(False)), (b"\x01", b"\x00"))


if __name__ == "__main__":
    unittest.main()
