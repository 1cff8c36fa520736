"""Writing a magazine file the way the network side does while pages arrive:
cover-only file first, then the header and the server's page index, then
each page appended with its index entry patched behind it."""

import os
import struct

from .binio import NONE32
from .container import (ENTRY_SIZE, NETWORK_BLOCK, NETWORK_ENTRIES, build_cover_file,
                        entry_offset, index_block, iter_records)
from .records import KIND_CATALOGUE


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

    def _read_at(self, offset, size):
        with open(self.path, "rb") as f:
            f.seek(offset)
            return f.read(size)

    def page_count(self):
        data = self._read_at(20, 2)
        return struct.unpack("<H", data)[0] if len(data) == 2 else 0

    def create_cover(self, issue_id, cover_record, screen=(240, 320)):
        """The cover-only file; an existing non-empty file is left alone
        (result False). It appears whole or not at all: written to a
        temporary file, forced to storage and renamed."""
        if not cover_record or self._size() > 0:
            return False
        temp = self.path + ".tmp"
        with open(temp, "wb") as f:
            f.write(build_cover_file(issue_id, cover_record, screen))
            f.flush()
            os.fsync(f.fileno())
        os.rename(temp, self.path)
        return True

    def add_head(self, issue_id):
        """The first 20 header bytes of a file that was born empty."""
        if not os.path.exists(self.path):
            open(self.path, "wb").close()
        self._write_at(0, b"KJAG" + struct.pack("<IIII", issue_id, NONE32, NONE32, NONE32))

    def write_index(self, block):
        """The server's header-and-index block at offset 20: every entry reads
        not downloaded except the first when the cover is in the file. A file
        born empty gets the whole 4556-byte block. Refused (False, nothing
        written) unless the block holds the 1-500 entries it announces."""
        size = self._size()
        if size == 0 or len(block) < 2:
            return False
        count = struct.unpack_from("<H", block, 0)[0]
        used = 36 + ENTRY_SIZE * count
        if count == 0 or count > NETWORK_ENTRIES or len(block) < used:
            return False
        cover = size > NETWORK_BLOCK and \
            struct.unpack("<I", self._read_at(56, 4))[0] == NETWORK_BLOCK
        out = bytearray(block[:used])
        if size < NETWORK_BLOCK:
            out += b"\xff" * (NETWORK_BLOCK - 20 - len(out))
        for k in range(count):
            at = 36 + ENTRY_SIZE * k
            out[at:at + 4] = struct.pack("<I", NETWORK_BLOCK if k == 0 and cover else NONE32)
        # The page count goes last: until then the file reads as it was.
        self._write_at(22, bytes(out[2:]))
        self._write_at(20, bytes(out[:2]))
        return True

    def _valid_number(self, number):
        return self._size() > 0 and 1 <= number <= self.page_count()

    def append_page(self, number, record):
        """Append a record at the end and patch entry `number` (1 to the page
        count) to point at it; None when refused."""
        if not record or not self._valid_number(number):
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
        """A page present without data (end of push): an empty record of the
        entry's page id and kind appended, and the entry pointed at it."""
        if not self._valid_number(number):
            return False
        entry = self._read_at(entry_offset(number), ENTRY_SIZE)
        page_id, kind = struct.unpack_from("<IB", entry, 4)
        tag = b"CONT" if kind == KIND_CATALOGUE else b"PAGE"
        position = self._append(tag + struct.pack("<IIIB", 9, page_id, 0, kind))
        self.patch_entry(number, position)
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
