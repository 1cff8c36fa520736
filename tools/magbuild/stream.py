"""Writing a magazine file the way the network side does while pages arrive:
cover-only file first, then the header and the server's page index, then
each page appended with its index entry patched behind it."""

import os
import struct

from .binio import NONE32
from .container import (ENTRY_SIZE, NETWORK_BLOCK, build_cover_file, entry_offset,
                        index_block, iter_records)


class StreamAppender:
    """One magazine file on disk, opened and flushed for every step so that
    a reader may open it between any two steps."""

    def __init__(self, path):
        self.path = path

    def _size(self):
        try:
            return os.path.getsize(self.path)
        except OSError:
            return 0

    def _write_at(self, offset, data):
        with open(self.path, "r+b") as f:
            f.seek(offset)
            f.write(data)
            f.flush()
            os.fsync(f.fileno())

    def _append(self, data):
        with open(self.path, "ab") as f:
            position = f.tell()
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        return position

    def create_cover(self, issue_id, cover_record, screen=(240, 320)):
        """The cover-only file; an existing non-empty file is left alone
        (result False)."""
        if not cover_record or self._size() > 0:
            return False
        with open(self.path, "wb") as f:
            f.write(build_cover_file(issue_id, cover_record, screen))
        return True

    def add_head(self, issue_id):
        """The first 20 header bytes of a file that was born empty."""
        if not os.path.exists(self.path):
            open(self.path, "wb").close()
        self._write_at(0, b"KJAG" + struct.pack("<IIII", issue_id, NONE32, NONE32, NONE32))

    def write_index(self, block):
        """The server's header-and-index block at offset 20: every entry reads
        not downloaded except the first, which points at the cover."""
        if self._size() == 0:
            return False
        block = bytearray(block)
        count = struct.unpack_from("<H", block, 0)[0]
        for k in range(count):
            at = 36 + ENTRY_SIZE * k
            if at + 4 <= len(block):
                block[at:at + 4] = struct.pack("<I", NONE32 if k else NETWORK_BLOCK)
        self._write_at(20, bytes(block))
        return True

    def append_page(self, number, record):
        """Append a record at the end and patch entry `number` to point at it."""
        if self._size() == 0:
            return None
        position = self._append(record)
        self._write_at(entry_offset(number), struct.pack("<I", position))
        return position

    def append_record(self, record):
        """Only the append, before its entry is patched."""
        return self._append(record)

    def patch_entry(self, number, position):
        self._write_at(entry_offset(number), struct.pack("<I", position))

    def mark_present(self, number):
        """An entry pointing at the current end without data (end of push)."""
        if number == 0 or self._size() == 0:
            return False
        self.patch_entry(number, self._size())
        return True

    def append_strings(self, issue_id, title, issue_text, description):
        """The issue-information strings at the end, then their header offsets."""
        if self._size() == 0:
            return False
        data = b""
        offsets = []
        position = self._size()
        for text in (title, issue_text, description):
            raw = text.encode("utf-16-le")
            offsets.append(position + len(data))
            data += struct.pack("<H", len(raw) // 2) + raw
        self._append(data)
        self._write_at(4, struct.pack("<IIII", issue_id, *offsets))
        return True


def stream_issue(issue, path, order=None, screen=(240, 320), split_patch=False):
    """Write `issue` to `path` step by step; yields a step name after each
    write so the caller can look at the file in between.

    Steps: "cover", "index", then "page N" per page in `order` (page numbers,
    default page order). With `split_patch` each page yields "append N"
    before its entry is patched, the moment a reader may see a record that
    its index does not point at yet.
    """
    records = {r.number: r.data for r in iter_records(issue)}
    writer = StreamAppender(path)
    writer.create_cover(issue.issue_id, records[1], screen)
    yield "cover"
    writer.write_index(index_block(issue))
    yield "index"
    for number in order or range(2, len(issue.pages) + 1):
        if number == 1:
            continue
        if split_patch:
            position = writer.append_record(records[number])
            yield "append %d" % number
            writer.patch_entry(number, position)
        else:
            writer.append_page(number, records[number])
        yield "page %d" % number
