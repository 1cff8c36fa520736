"""Page records: catalogue pages ("CONT") and content pages ("PAGE").

Every builder writes through a `Writer`, so each record comes with a map of
its named fields (record-relative offsets). Counts are written as given:
nothing here enforces the reader's table limits, which lets tests build
pages that go past them on purpose.
"""

from dataclasses import dataclass, field
from typing import List, Optional, Tuple

from .binio import NONE32, Writer, utf16

KIND_CONTENT = 0
KIND_CATALOGUE = 1
KIND_FIRST_CONTENT = 2

RES_TEXT = 0
RES_PICTURE = 1
RES_PICTURE2 = 2
RES_FILL = 3
RES_RECT = 4

SLOT_FRAME = 0
SLOT_BOX = 2

ACT_RECT = 1
ACT_RECT2 = 2
ACT_TEXT = 3
ACT_VALUE = 4

Colour = Tuple[int, ...]
Rect = Tuple[int, int, int, int]   # left, top, right, bottom in design pixels


def _begin(w, name, tagname):
    start = w.pos()
    w.tag(tagname, name + ".tag")
    w.u32(0, name + ".length")
    return start


def _end(w, name, start):
    w.patch(name + ".length", w.pos() - start - 8)


def text_block(w, name, text, tagname="TEXT"):
    """Tag, u32 byte length, UTF-16 text without terminator."""
    data = utf16(text)
    w.tag(tagname, name + ".tag")
    w.u32(len(data), name + ".length")
    w.raw(data, name + ".text")


# ---------------------------------------------------------------- actions

@dataclass
class ActionItem:
    """One "ACTI" item. Kinds 1 and 2 carry a rectangle and three colours,
    kind 3 a text, kind 4 a value; `data` gives raw bytes for other kinds."""
    slot: int = SLOT_FRAME
    kind: int = ACT_RECT
    rect: Rect = (0, 0, 0, 0)
    value: int = 0
    colours: Tuple[Colour, Colour, Colour] = ((0, 0, 0, 0), (0, 0, 0, 0), (0, 0, 0, 0))
    level: int = 240
    text: str = ""
    number: int = 0
    data: Optional[bytes] = None
    with_data: bool = True

    def write(self, w, name):
        start = _begin(w, name, "ACTI")
        w.u16(self.slot, name + ".slot")
        w.u16(self.kind, name + ".kind")
        if self.with_data:
            self._write_data(w, name)
        _end(w, name, start)

    def _write_data(self, w, name):
        if self.data is not None:
            w.raw(self.data, name + ".data")
        elif self.kind in (ACT_RECT, ACT_RECT2):
            w.rect(self.rect, name + ".rect")
            w.u8(self.value, name + ".value")
            for i, colour in enumerate(self.colours):
                w.colour(colour, "%s.colour%d" % (name, i + 1))
            w.u16(self.level, name + ".level")
        elif self.kind == ACT_TEXT:
            w.raw(utf16(self.text), name + ".text")
        elif self.kind == ACT_VALUE:
            w.u32(self.number, name + ".number")


def action_block(w, name, items):
    """"ACT" and a zero byte, u32 length, u16 item count, the items."""
    start = _begin(w, name, "ACT")
    w.u16(len(items), name + ".count")
    for i, item in enumerate(items):
        item.write(w, "%s.item%d" % (name, i))
    _end(w, name, start)


# -------------------------------------------------------------- resources

@dataclass
class Segment:
    """One styled run of rich text."""
    text: str
    size: int = 12
    colour: Colour = (0, 0, 0, 0)
    second: int = 0
    lead: Tuple[int, int] = (0, 0)
    word: int = 0


@dataclass
class Resource:
    """One area resource: rich text (type 0), picture (1, 2), fill (3) or a
    bare rectangle (4)."""
    type: int
    rect: Rect = (0, 0, 0, 0)
    colour: Colour = (255, 255, 255, 0)
    flag: int = 0
    word: int = 0
    segments: List[Segment] = field(default_factory=list)
    picture: bytes = b""
    fill_word: int = 0
    rtf_word: int = 0
    data_tag: Optional[str] = None
    tag: str = "ARES"

    def write(self, w, name):
        start = _begin(w, name, self.tag)
        w.u8(self.type, name + ".type")
        w.u8(self.flag, name + ".flag")
        w.u16(self.word, name + ".word")
        w.colour(self.colour, name + ".colour")
        w.rect(self.rect, name + ".rect")
        if self.type != RES_RECT:
            data_start = _begin(w, name + ".data", self._data_tag())
            self._write_data(w, name)
            _end(w, name + ".data", data_start)
        _end(w, name, start)

    def _data_tag(self):
        if self.data_tag is not None:
            return self.data_tag
        return {RES_TEXT: "RTF", RES_FILL: "FILL"}.get(self.type, "PICT")

    def _write_data(self, w, name):
        if self.type == RES_TEXT:
            w.tag("RTF", name + ".rtf.tag")
            w.u32(self.rtf_word, name + ".rtf.word")
            w.u16(len(self.segments), name + ".rtf.count")
            for i, seg in enumerate(self.segments):
                self._write_segment(w, "%s.seg%d" % (name, i), seg)
        elif self.type in (RES_PICTURE, RES_PICTURE2):
            w.raw(self.picture, name + ".picture")
        elif self.type == RES_FILL:
            w.u16(self.fill_word, name + ".fill_word")

    @staticmethod
    def _write_segment(w, name, seg):
        w.u8(seg.lead[0], name + ".lead0")
        w.u8(seg.lead[1], name + ".lead1")
        w.colour(seg.colour, name + ".colour")
        w.u8(seg.size, name + ".size")
        w.u8(seg.second, name + ".second")
        w.u32(seg.word, name + ".word")
        data = utf16(seg.text)
        w.u32(len(data), name + ".length")
        w.raw(data, name + ".text")


def rich_text(rect, segments, background=(255, 255, 255, 0)):
    return Resource(RES_TEXT, rect=rect, colour=background, segments=list(segments))


def picture(rect, png):
    return Resource(RES_PICTURE, rect=rect, picture=png)


def fill(rect, colour):
    return Resource(RES_FILL, rect=rect, colour=colour)


# ------------------------------------------------------------------ areas

@dataclass
class Area:
    """A rectangle of a content page with its resources and action items.
    `actions` None writes no "ACT" block at all."""
    rect: Rect
    serial: int = 0
    resources: List[Resource] = field(default_factory=list)
    actions: Optional[List[ActionItem]] = None
    tag: str = "AREA"

    def chunk(self):
        """The area chunk on its own; offsets inside count from its tag."""
        w = Writer()
        w.tag(self.tag, "tag")
        w.u32(0, "length")
        w.u16(self.serial, "serial")
        w.u16(len(self.resources), "res_count")
        for i in range(len(self.resources)):
            w.u32(0, "res%d.offset" % i)
        if self.actions is not None:
            action_block(w, "act", self.actions)
        for i, res in enumerate(self.resources):
            w.patch("res%d.offset" % i, w.pos())
            res.write(w, "res%d" % i)
        w.patch("length", w.pos() - 8)
        return w


# ------------------------------------------------------------------ pages

@dataclass
class TextStyle:
    colour: Colour = (0, 0, 0, 0)
    size: int = 12
    second: int = 0


def _default_styles():
    return [TextStyle((200, 40, 40, 0), 12), TextStyle((40, 90, 150, 0), 12),
            TextStyle((30, 30, 30, 0), 12), TextStyle((200, 40, 40, 0), 14),
            TextStyle((40, 90, 150, 0), 12), TextStyle((20, 20, 20, 0), 14),
            TextStyle((70, 70, 70, 0), 12)]


@dataclass
class CatalogueStyle:
    """The 76-byte "CTYP" body."""
    rect: Rect = (0, 40, 240, 300)
    left_inset: int = 6
    top_offset: int = 4
    separator: Colour = (180, 190, 200, 0)
    colour2: Colour = (0, 0, 0, 0)
    row_height: int = 36
    focus_fill: Colour = (250, 246, 232, 0)
    focus_border: Colour = (40, 90, 150, 0)
    word: int = 0
    styles: List[TextStyle] = field(default_factory=_default_styles)

    def write(self, w, name):
        start = _begin(w, name, "CTYP")
        w.rect(self.rect, name + ".rect")
        w.u16(self.left_inset, name + ".left_inset")
        w.u16(self.top_offset, name + ".top_offset")
        w.colour(self.separator, name + ".separator")
        w.colour(self.colour2, name + ".colour2")
        w.u16(self.row_height, name + ".row_height")
        w.colour(self.focus_fill, name + ".focus_fill")
        w.colour(self.focus_border, name + ".focus_border")
        w.u32(self.word, name + ".word")
        for i, st in enumerate(self.styles):
            key = "%s.style%d" % (name, i)
            w.colour(st.colour, key + ".colour")
            w.u8(st.size, key + ".size")
            w.u8(st.second, key + ".second")
        _end(w, name, start)


@dataclass
class Column:
    id: int
    name: str
    entry_count: Optional[int] = None   # None: the entries that name this column


@dataclass
class CatalogueEntry:
    """One article of the table of contents. A text of None is written as
    offset 0, which points at the entry's own tag and so reads as absent."""
    page_ids: List[int]
    title: Optional[str] = None
    brief: Optional[str] = None
    number: Optional[str] = None
    column_id: int = NONE32
    tag: str = "ITEM"

    def chunk(self, has_columns):
        w = Writer()
        w.tag(self.tag, "tag")
        w.u32(0, "length")
        if has_columns:
            w.u32(self.column_id, "column_id")
        w.u32(len(self.page_ids), "page_count")
        for i, pid in enumerate(self.page_ids):
            w.u32(pid, "page_id%d" % i)
        texts = [("title", self.title), ("brief", self.brief)]
        if not has_columns:
            texts.insert(0, ("number", self.number))
        for key, _ in texts:
            w.u32(0, key + ".offset")
        for key, text in texts:
            if text is not None:
                w.patch(key + ".offset", w.pos())
                text_block(w, key, text)
        w.patch("length", w.pos() - 8)
        return w


class Page:
    """Common frame of both record kinds."""

    record_tag = "PAGE"

    def __init__(self, page_id, kind, word=0, background=None, background_word=0):
        self.page_id = page_id
        self.kind = kind
        self.word = word
        self.background = background
        self.background_word = background_word

    def record_writer(self):
        w = Writer()
        w.tag(self.record_tag, "tag")
        w.u32(0, "length")
        w.u32(self.page_id, "page_id")
        w.u32(self.word, "word")
        w.u8(self.kind, "kind")
        if self.background is not None:
            start = _begin(w, "blac", "BLAC")
            w.u32(self.background_word, "blac.word")
            w.raw(self.background, "blac.picture")
            _end(w, "blac", start)
        self.write_body(w)
        w.patch("length", w.pos() - 8)
        return w

    def record(self):
        return self.record_writer().bytes()

    def write_body(self, w):
        raise NotImplementedError


class CataloguePage(Page):
    """A "CONT" record. `columns` None writes no "COLM" chunk; an empty list
    writes one with no columns."""

    record_tag = "CONT"

    def __init__(self, page_id, entries, style=None, columns=None, kind=KIND_CATALOGUE, **kw):
        super().__init__(page_id, kind, **kw)
        self.entries = list(entries)
        self.style = style or CatalogueStyle()
        self.columns = None if columns is None else list(columns)

    def write_body(self, w):
        self.style.write(w, "ctyp")
        if self.columns is not None:
            self._write_columns(w)
        self._write_entries(w)

    def _write_columns(self, w):
        start = _begin(w, "colm", "COLM")
        w.u16(len(self.columns), "colm.count")
        for i, col in enumerate(self.columns):
            key = "colm.col%d" % i
            count = col.entry_count
            if count is None:
                count = sum(1 for e in self.entries if e.column_id == col.id)
            w.u32(col.id, key + ".id")
            w.u16(count, key + ".entry_count")
            w.u32(0, key + ".name_offset")
        for i, col in enumerate(self.columns):
            key = "colm.col%d" % i
            w.patch(key + ".name_offset", w.pos())
            text_block(w, key + ".name", col.name)
        _end(w, "colm", start)

    def _write_entries(self, w):
        start = _begin(w, "cinx", "CINX")
        w.u16(len(self.entries), "cinx.count")
        for i in range(len(self.entries)):
            w.u32(0, "cinx.entry%d.offset" % i)
        has_columns = self.columns is not None
        for i, entry in enumerate(self.entries):
            key = "cinx.entry%d" % i
            w.patch(key + ".offset", w.pos())
            w.put(entry.chunk(has_columns), key)
        _end(w, "cinx", start)


class ContentPage(Page):
    """A "PAGE" record: optional "HEAD", "SUMM", "DESC", the "ARIN" areas,
    any extra raw chunks, then "GODS" and "ADGD" last."""

    def __init__(self, page_id, areas=(), kind=KIND_CONTENT, desc=None, desc_word=0,
                 head=None, summary=None, goods=None, adverts=None, extra_chunks=(), **kw):
        super().__init__(page_id, kind, **kw)
        self.areas = list(areas)
        self.desc = desc
        self.desc_word = desc_word
        self.head = head
        self.summary = summary
        self.goods = goods
        self.adverts = adverts
        self.extra_chunks = list(extra_chunks)

    def write_body(self, w):
        for key, tagname, body in (("head", "HEAD", self.head), ("summ", "SUMM", self.summary)):
            if body is not None:
                start = _begin(w, key, tagname)
                w.raw(body, key + ".body")
                _end(w, key, start)
        if self.desc is not None:
            self._write_desc(w)
        if self.areas:
            self._write_areas(w)
        for i, (tagname, body) in enumerate(self.extra_chunks):
            key = "extra%d" % i
            start = _begin(w, key, tagname)
            w.raw(body, key + ".body")
            _end(w, key, start)
        if self.goods is not None:
            self._write_goods(w)
        if self.adverts is not None:
            start = _begin(w, "adgd", "ADGD")
            for i, ad in enumerate(self.adverts):
                w.u32(ad, "adgd.advert%d" % i)
            _end(w, "adgd", start)

    def _write_desc(self, w):
        data = utf16(self.desc)
        start = _begin(w, "desc", "DESC")
        w.u32(self.desc_word, "desc.word")
        w.u32(len(data), "desc.byte_count")
        w.raw(data, "desc.text")
        _end(w, "desc", start)

    def _write_areas(self, w):
        start = _begin(w, "arin", "ARIN")
        w.u16(len(self.areas), "arin.count")
        for i, area in enumerate(self.areas):
            w.rect(area.rect, "arin.area%d.rect" % i)
            w.u32(0, "arin.area%d.offset" % i)
        for i, area in enumerate(self.areas):
            key = "arin.area%d" % i
            w.patch(key + ".offset", w.pos())
            w.put(area.chunk(), key)
        _end(w, "arin", start)

    def _write_goods(self, w):
        start = _begin(w, "gods", "GODS")
        for i, (a, b, c) in enumerate(self.goods):
            key = "gods.item%d" % i
            w.u16(a, key + ".a")
            w.u16(b, key + ".b")
            w.u32(c, key + ".c")
        _end(w, "gods", start)


def frame_actions(rect, box=None, frame=(40, 90, 150, 0), corners=(250, 200, 60, 0),
                  box_fill=(255, 252, 240, 0), box_border=(40, 90, 150, 0)):
    """The usual pair of items: a focus frame on the area and an expanded box."""
    return [
        ActionItem(SLOT_FRAME, ACT_RECT, rect=rect, colours=(corners, frame, box_fill)),
        ActionItem(SLOT_BOX, ACT_RECT, rect=box or rect, colours=(corners, box_border, box_fill)),
    ]
