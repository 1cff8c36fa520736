import os
import struct
import tempfile
import unittest

from magbuild import (NETWORK_BLOCK, ContentPage, MagView, StreamAppender, build_cover_file,
                      build_file, index_block, stream_issue)

from .tiny import CATALOGUE, CONTENT, tiny_issue

NOT_DOWNLOADED = 0xFFFFFFFF


def five_page_issue():
    issue = tiny_issue()
    issue.actions = None
    issue.pages += [ContentPage(0x0C + k, desc="Page %d" % (k + 3)) for k in range(3)]
    return issue


class Appender(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.dir.name, "W5.tpub")

    def tearDown(self):
        self.dir.cleanup()

    def read(self):
        with open(self.path, "rb") as f:
            return f.read()

    def test_each_step_leaves_what_a_reader_mid_download_sees(self):
        issue = five_page_issue()
        seen = {}
        for step in stream_issue(issue, self.path, order=[4, 2, 5, 3], split_patch=True):
            seen[step] = self.read()

        self.assertEqual(seen["cover"], build_cover_file(issue.issue_id, CATALOGUE))
        cover = MagView(seen["cover"])
        self.assertEqual((cover.page_count, cover.catalogue), (500, 2))

        index = MagView(seen["index"])
        self.assertEqual(index.page_count, 5)
        self.assertEqual(index.present(), [1])
        self.assertEqual(index.entry(1), (NETWORK_BLOCK, 0x0A, 1))
        self.assertEqual([index.entry(n)[0] for n in range(2, 6)], [NOT_DOWNLOADED] * 4)
        self.assertEqual(len(seen["index"]), NETWORK_BLOCK + len(CATALOGUE))

        appended = seen["append 4"]
        self.assertEqual(len(appended), len(seen["index"]) + len(issue.pages[3].record()))
        self.assertEqual(MagView(appended).present(), [1])

        after = seen["page 4"]
        changed = [i for i in range(len(appended)) if appended[i] != after[i]]
        self.assertEqual(changed, [83, 84, 85, 86])   # the offset of entry 4, at 47 + 9 * 4
        self.assertEqual(MagView(after).entry(4)[0], len(seen["index"]))
        self.assertEqual(MagView(seen["page 2"]).present(), [1, 2, 4])

        final = self.read()
        self.assertEqual(final, build_file(issue, layout="network", order=[4, 2, 5, 3],
                                           with_strings=False))
        view = MagView(final)
        for number in range(1, 6):
            self.assertEqual(view.record(number), issue.pages[number - 1].record())

    def test_index_written_over_server_offsets(self):
        issue = five_page_issue()
        writer = StreamAppender(self.path)
        self.assertTrue(writer.create_cover(issue.issue_id, CATALOGUE))
        block = bytearray(index_block(issue))
        struct.pack_into("<I", block, 36 + 9 * 2, 1234)
        writer.write_index(bytes(block))
        view = MagView(self.read())
        self.assertEqual([e[0] for e in view.entries], [NETWORK_BLOCK] + [NOT_DOWNLOADED] * 4)

    def test_existing_file_is_not_replaced_by_a_cover(self):
        writer = StreamAppender(self.path)
        self.assertTrue(writer.create_cover(9, CONTENT))
        before = self.read()
        self.assertFalse(writer.create_cover(9, CATALOGUE))
        self.assertEqual(self.read(), before)

    def test_file_born_empty_gets_the_first_twenty_bytes_then_the_whole_block(self):
        writer = StreamAppender(self.path)
        self.assertFalse(writer.write_index(index_block(tiny_issue())))
        writer.add_head(0x11223344)
        self.assertEqual(self.read(), b"KJAG" + struct.pack("<IIII", 0x11223344, *[NOT_DOWNLOADED] * 3))
        self.assertTrue(writer.write_index(index_block(five_page_issue())))
        data = self.read()
        self.assertEqual(len(data), NETWORK_BLOCK)
        self.assertEqual([e[0] for e in MagView(data).entries], [NOT_DOWNLOADED] * 5)
        self.assertEqual(set(data[56 + 9 * 5:]), {0xFF})
        self.assertEqual(writer.append_page(3, b"PAGE" + bytes(13)), NETWORK_BLOCK)

    def test_hostile_blocks_and_page_numbers_change_nothing(self):
        writer = StreamAppender(self.path)
        writer.create_cover(9, CONTENT)
        writer.write_index(index_block(five_page_issue()))
        before = self.read()
        good = index_block(five_page_issue())
        for block in (good[:-1], struct.pack("<H", 0) + good[2:],
                      struct.pack("<H", 501) + good[2:] + bytes(9 * 500), b"\x05"):
            self.assertFalse(writer.write_index(block))
        for number in (0, 6, 0xFFFF):
            self.assertIsNone(writer.append_page(number, CATALOGUE))
            self.assertFalse(writer.mark_present(number))
        self.assertEqual(self.read(), before)

    def test_page_marked_present_with_an_empty_record(self):
        writer = StreamAppender(self.path)
        writer.create_cover(9, CONTENT)
        issue = five_page_issue()
        writer.write_index(index_block(issue))
        end = len(self.read())
        self.assertTrue(writer.mark_present(3))
        data = self.read()
        self.assertEqual(MagView(data).entry(3)[0], end)
        self.assertEqual(data[end:], b"PAGE" + struct.pack("<IIIB", 9, issue.pages[2].page_id, 0,
                                                           issue.kind_of(3)))

    def test_strings_appended_and_their_offsets_set(self):
        writer = StreamAppender(self.path)
        writer.create_cover(9, CONTENT)
        end = len(self.read())
        writer.append_strings(9, "Week", "No.5", "")
        data = self.read()
        view = MagView(data)
        self.assertEqual((view.title_offset, view.issue_offset, view.desc_offset), (end, end + 10, end + 20))
        self.assertEqual((view.string(view.title_offset), view.string(view.issue_offset),
                          view.string(view.desc_offset)), ("Week", "No.5", ""))


if __name__ == "__main__":
    unittest.main()
