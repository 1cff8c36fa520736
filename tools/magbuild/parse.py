"""A plain reading of magazine files, for self-checks and `dump`."""

import struct

from .binio import NONE32
from .container import ENTRY_SIZE, HEADER_SIZE


class MagView:
    """Header fields, the page index and the records of a file in memory."""

    def __init__(self, data):
        if len(data) < HEADER_SIZE:
            raise ValueError("shorter than a header")
        self.data = bytes(data)
        self.magic = self.data[0:4]
        (self.issue_id, self.title_offset, self.issue_offset, self.desc_offset,
         self.page_count, self.word22, self.catalogue, self.show_dir, self.design_width,
         self.design_height) = struct.unpack_from("<IIIIHIBBHH", self.data, 4)
        self.reserved = self.data[32:48]
        self.action_offset, self.header_word = struct.unpack_from("<II", self.data, 48)
        self.entries = [self.entry(n) for n in range(1, self.page_count + 1)
                        if HEADER_SIZE + ENTRY_SIZE * n <= len(self.data)]

    def entry(self, number):
        """(record offset, page id, kind) of page `number` (from 1)."""
        return struct.unpack_from("<IIB", self.data, HEADER_SIZE + ENTRY_SIZE * (number - 1))

    def record(self, number):
        offset = self.entries[number - 1][0]
        if offset == NONE32:
            return None
        length = struct.unpack_from("<I", self.data, offset + 4)[0]
        return self.data[offset:offset + 8 + length]

    def string(self, offset):
        if offset in (0, NONE32):
            return None
        count = struct.unpack_from("<H", self.data, offset)[0]
        return self.data[offset + 2:offset + 2 + 2 * count].decode("utf-16-le")

    def present(self):
        return [n for n, e in enumerate(self.entries, start=1) if e[0] != NONE32]


def chunks(record):
    """(tag, offset of the chunk, length) of the top-level chunks behind the
    17-byte record frame."""
    out = []
    pos = 17
    while pos + 8 <= len(record):
        tagname = record[pos:pos + 4]
        length = struct.unpack_from("<I", record, pos + 4)[0]
        out.append((tagname, pos, length))
        pos += 8 + length
    return out


def describe(data):
    """Lines of text that show what a file holds."""
    view = MagView(data)
    lines = ["magic %r issue %d pages %d catalogue %d design %dx%d header word %d" % (
        view.magic, view.issue_id, view.page_count, view.catalogue, view.design_width,
        view.design_height, view.header_word)]
    for key in ("title", "issue", "desc"):
        text = view.string(getattr(view, key + "_offset"))
        if text is not None:
            lines.append("%s: %s" % (key, text))
    for number, (offset, page_id, kind) in enumerate(view.entries, start=1):
        if offset == NONE32:
            lines.append("page %3d id %d kind %d: not downloaded" % (number, page_id, kind))
            continue
        record = view.record(number)
        tags = " ".join(t.decode("ascii", "replace").rstrip("\0") for t, _, _ in chunks(record))
        lines.append("page %3d id %d kind %d at %d: %s %d bytes [%s]" % (
            number, page_id, kind, offset, record[:4].decode("ascii", "replace"),
            len(record), tags))
    return lines
