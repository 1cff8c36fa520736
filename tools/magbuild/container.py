"""Magazine files: header, page index, strings block, issue-level actions,
and the two layouts (compact, and the network side's 4556-byte block)."""

import struct
from dataclasses import dataclass, field
from typing import Optional, Tuple

from .binio import NONE32, Writer, utf16
from .records import KIND_CATALOGUE, action_block

HEADER_SIZE = 56
ENTRY_SIZE = 9
NETWORK_ENTRIES = 500
NETWORK_BLOCK = HEADER_SIZE + NETWORK_ENTRIES * ENTRY_SIZE   # 4556
COVER_ONLY_PAGE_COUNT = 500
NO_CATALOGUE = 0xFF
MAX_RECORD = 262144


def entry_offset(number):
    """File offset of the index entry of page `number` (counted from 1)."""
    return 47 + ENTRY_SIZE * number


@dataclass
class Issue:
    """One issue: header values and its pages in page order.

    `catalogue` is the 0-based index of the catalogue page; None takes the
    first catalogue page, or 0xFF when there is none. `index_kinds` may
    override the kind byte of each index entry (by page number).
    """
    issue_id: int
    pages: list
    title: str = ""
    issue_text: str = ""
    description: str = ""
    design: Tuple[int, int] = (240, 320)
    magic: bytes = b"KJAG"
    word22: int = 0
    show_dir: int = 0
    reserved: bytes = bytes(16)
    header_word: int = 0
    catalogue: Optional[int] = None
    actions: Optional[list] = None
    index_kinds: dict = field(default_factory=dict)
    title_id: int = 0
    # The edition for the other screen class: its file name gets the "L" mark the reader uses.
    other_edition: bool = False

    def file_name(self, other_edition=False):
        return "%s%s%s.tpub" % (self.title, self.issue_text, "L" if other_edition else "")

    def catalogue_index(self):
        if self.catalogue is not None:
            return self.catalogue
        for i, page in enumerate(self.pages):
            if page.kind == KIND_CATALOGUE:
                return i
        return NO_CATALOGUE

    def kind_of(self, number):
        return self.index_kinds.get(number, self.pages[number - 1].kind)

    def page_ids(self):
        return [p.page_id for p in self.pages]


@dataclass
class PageRecord:
    number: int
    page_id: int
    kind: int
    data: bytes


def iter_records(issue):
    """Yield every page record of the issue with its page number, id and kind."""
    for number, page in enumerate(issue.pages, start=1):
        yield PageRecord(number, page.page_id, issue.kind_of(number), page.record())


def page_record(issue, number):
    return issue.pages[number - 1].record()


def write_header(w, issue, page_count, offsets=(NONE32, NONE32, NONE32), action_offset=NONE32,
                 with_header_word=True):
    w.raw(issue.magic[:4].ljust(4, b"\0"), "header.magic")
    w.u32(issue.issue_id, "header.issue_id")
    for key, value in zip(("title", "issue", "desc"), offsets):
        w.u32(value, "header.%s_offset" % key)
    w.u16(page_count, "header.page_count")
    w.u32(issue.word22, "header.word22")
    w.u8(issue.catalogue_index(), "header.catalogue")
    w.u8(issue.show_dir, "header.show_dir")
    w.u16(issue.design[0], "header.design_width")
    w.u16(issue.design[1], "header.design_height")
    w.raw(bytes(issue.reserved[:16]).ljust(16, b"\0"), "header.reserved")
    w.u32(action_offset, "header.action_offset")
    if with_header_word:
        w.u32(issue.header_word, "header.header_word")


def write_index(w, issue, offsets):
    for number, page in enumerate(issue.pages, start=1):
        key = "index.%d" % number
        w.u32(offsets.get(number, NONE32), key + ".offset")
        w.u32(page.page_id, key + ".page_id")
        w.u8(issue.kind_of(number), key + ".kind")


def strings_block(w, title, issue_text, description):
    """Three counted strings; returns their absolute offsets."""
    offsets = []
    for key, text in (("title", title), ("issue", issue_text), ("desc", description)):
        data = utf16(text)
        offsets.append(w.pos())
        w.u16(len(data) // 2, "strings.%s.count" % key)
        w.raw(data, "strings.%s.text" % key)
    return tuple(offsets)


def _has_strings(issue):
    return bool(issue.title or issue.issue_text or issue.description)


def layout_file(issue, layout="compact", present=None, order=None, with_strings=True,
                with_header_word=True):
    """Build a magazine file and return its `Writer` (bytes and field map).

    layout "compact": header, index, strings, actions, then the records in
    page order. layout "network": the 4556-byte block (unused entries 0xFF),
    page 1 at 4556, the other records in `order` (page numbers; default page
    order), then strings and actions appended. `present` (page numbers)
    limits which records are in the file; the others read "not downloaded".
    """
    numbers = list(range(1, len(issue.pages) + 1))
    present = set(numbers if present is None else present)
    if layout == "network":
        return _layout_network(issue, present, order, with_strings)
    if layout != "compact":
        raise ValueError("unknown layout %r" % layout)
    return _layout_compact(issue, present, with_strings, with_header_word)


def build_file(issue, layout="compact", present=None, order=None, with_strings=True,
               with_header_word=True):
    return layout_file(issue, layout, present, order, with_strings, with_header_word).bytes()


def _layout_compact(issue, present, with_strings, with_header_word):
    head = HEADER_SIZE if with_header_word else HEADER_SIZE - 4
    # The body is written at its final offsets behind a placeholder for the
    # header and index, which are written last, once the offsets are known.
    body = Writer()
    body.buf += bytes(head + ENTRY_SIZE * len(issue.pages))
    text_offsets, action_offset = _write_extras(body, issue, with_strings)
    offsets = _write_records(body, issue, sorted(present))
    return _assemble(issue, body, offsets, text_offsets, action_offset, with_header_word)


def _layout_network(issue, present, order, with_strings):
    if len(issue.pages) > NETWORK_ENTRIES:
        raise ValueError("the network block holds at most 500 index entries")
    if 1 not in present:
        raise ValueError("a network file always holds its cover page")
    order = [n for n in (order or sorted(present)) if n != 1 and n in present]
    body = Writer()
    body.buf += bytes(NETWORK_BLOCK)
    offsets = _write_records(body, issue, [1] + order)
    text_offsets, action_offset = _write_extras(body, issue, with_strings)
    return _assemble(issue, body, offsets, text_offsets, action_offset, True, NETWORK_BLOCK)


def _write_extras(body, issue, with_strings):
    text_offsets = (NONE32,) * 3
    if with_strings and _has_strings(issue):
        text_offsets = strings_block(body, issue.title, issue.issue_text, issue.description)
    action_offset = NONE32
    if issue.actions is not None:
        action_offset = body.pos()
        action_block(body, "actions", issue.actions)
    return text_offsets, action_offset


def _write_records(body, issue, numbers):
    offsets = {}
    for number in numbers:
        offsets[number] = body.pos()
        body.put(issue.pages[number - 1].record_writer(), "p%d" % number)
    return offsets


def _assemble(issue, body, offsets, text_offsets, action_offset, with_header_word, block=0):
    w = Writer()
    write_header(w, issue, len(issue.pages), text_offsets, action_offset, with_header_word)
    write_index(w, issue, offsets)
    if block:
        w.raw(b"\xff" * (block - len(w)), "index.unused")
    w.buf += body.buf[len(w):]
    w.fields.update(body.fields)
    return w


def index_block(issue, action_offset=NONE32):
    """Header bytes from offset 20 to the end of the index, as the media
    server sends them with the page index. Record offsets are those of the
    complete network-layout file in page order (the writer replaces them)."""
    offsets = {}
    pos = NETWORK_BLOCK
    for number, page in enumerate(issue.pages, start=1):
        offsets[number] = pos
        pos += len(page.record())
    w = Writer()
    write_header(w, issue, len(issue.pages), action_offset=action_offset)
    write_index(w, issue, offsets)
    return w.bytes()[20:]


def cover_only_writer(issue_id, cover_record, screen=(240, 320)):
    """The file that the first page of an issue becomes: a 4556-byte block of
    0xFF with the first header fields and one index entry, then the record."""
    w = Writer()
    w.raw(b"KJAG", "header.magic")
    w.u32(issue_id, "header.issue_id")
    for key in ("title", "issue", "desc"):
        w.u32(NONE32, "header.%s_offset" % key)
    w.u16(COVER_ONLY_PAGE_COUNT, "header.page_count")
    w.u32(1, "header.word22")
    w.u8(2, "header.catalogue")
    w.u8(0, "header.show_dir")
    w.u16(screen[0], "header.design_width")
    w.u16(screen[1], "header.design_height")
    w.raw(b"\xff" * 16, "header.reserved")
    w.u32(NONE32, "header.action_offset")
    w.u32(0, "header.header_word")
    w.u32(NETWORK_BLOCK, "index.1.offset")
    w.u32(0, "index.1.page_id")
    w.u8(0, "index.1.kind")
    w.raw(b"\xff" * (NETWORK_BLOCK - len(w)), "index.unused")
    w.raw(cover_record, "p1")
    return w


def build_cover_file(issue_id, cover_record, screen=(240, 320)):
    return cover_only_writer(issue_id, cover_record, screen).bytes()


def cover_picture(issue):
    """The background picture of page 1 (the store shows it as the cover)."""
    return issue.pages[0].background


# --------------------------------------------------------- page-list files

def page_list_bytes(issue_id, entries):
    """"<issue>.ini": u32 issue id, u16 count, per page {u32 id, u8 wanted,
    u8 downloaded}."""
    out = bytearray(struct.pack("<IH", issue_id, len(entries)))
    for page_id, wanted, downloaded in entries:
        out += struct.pack("<IBB", page_id, 1 if wanted else 0, 1 if downloaded else 0)
    return bytes(out)


def page_list_for(issue, present=None, wanted=None):
    """The page list of an issue: every page wanted unless `wanted` names
    the wanted page numbers; `present` the downloaded ones."""
    numbers = range(1, len(issue.pages) + 1)
    present = set(numbers if present is None else present)
    wanted = set(numbers if wanted is None else wanted)
    return page_list_bytes(issue.issue_id, [(p.page_id, n in wanted, n in present)
                                            for n, p in zip(numbers, issue.pages)])


def edition_bytes(big):
    """"<issue>.dat": one byte, 1 for the big edition."""
    return b"\x01" if big else b"\x00"


def page_list_name(issue_id):
    return "%d.ini" % issue_id


def edition_name(issue_id):
    return "%d.dat" % issue_id
