"""Damaged magazine files and pages, made on purpose for reader tests.

Byte-level operations take the bytes of a file and a field from the map that
`layout_file` returns ("header.page_count", "p3.arin.area0.res0.data.length",
...) and change exactly that field. Page-level helpers build records whose
counts run past the reader's fixed tables.
"""

import struct

from .binio import Field
from .png import undecodable_png
from .records import (ActionItem, Area, CatalogueEntry, CataloguePage, Column, ContentPage,
                      Segment, rich_text, frame_actions)

POKE_VALUES = (0, 1, 2, 3, 0x80000000, 0xFFFFFFF8, 0xFFFFFFFF)

# Table sizes of the reader: one past each is the first count it must cut.
MAX_COLUMNS = 48
MAX_ENTRIES = 48
MAX_AREAS = 64
MAX_RESOURCES = 16
MAX_ACTIONS = 4
MAX_GOODS = 10


def _field(fields, name):
    if isinstance(name, Field):
        return name
    return fields[name]


def poke(data, fields, name, value):
    """Set one field to `value`, cut to the field's width (a u16 given
    0x80000000 reads 0, 0xFFFFFFF8 reads 0xFFF8)."""
    f = _field(fields, name)
    return poke_at(data, f.offset, value, f.size)


def poke_at(data, offset, value, size=4):
    if offset < 0 or offset + size > len(data):
        raise ValueError("field lies outside the data")
    out = bytearray(data)
    out[offset:offset + size] = (value & ((1 << (8 * size)) - 1)).to_bytes(size, "little")
    return bytes(out)


def truncate(data, length):
    """The first `length` bytes, as a file cut off mid-write."""
    if not 0 <= length <= len(data):
        raise ValueError("cut outside the data")
    return bytes(data[:length])


def chunk_past_record(data, fields, page, chunk, extra=1):
    """Make a chunk's length claim `extra` bytes more than its record holds.
    `chunk` is the chunk's field prefix inside page `page` ("arin", "blac",
    "ctyp", "arin.area0", "arin.area0.res1", "cinx.entry2", ...)."""
    record_start = fields["p%d.tag" % page].offset
    record_length = struct.unpack_from("<I", data, record_start + 4)[0]
    record_end = record_start + 8 + record_length
    length = fields["p%d.%s.length" % (page, chunk)]
    body = length.offset + 4
    return poke(data, fields, length, record_end - body + extra)


def string_past_end(data, fields, which="title"):
    """A strings-block count that runs one unit past the end of the file."""
    count = fields["strings.%s.count" % which]
    room = (len(data) - count.offset - 2) // 2
    return poke(data, fields, count, room + 1)


def text_without_room(data, fields, name, extra=2):
    """A byte length (of a "TEXT" block, a segment, a column name) that
    claims `extra` bytes more than the rest of the file holds."""
    length = _field(fields, name)
    return poke(data, fields, length, len(data) - (length.offset + 4) + extra)


def zero_design_size(data, fields):
    data = poke(data, fields, "header.design_width", 0)
    return poke(data, fields, "header.design_height", 0)


def broken_picture():
    """Picture bytes that look like a PNG but do not decode."""
    return undecodable_png()


# ------------------------------------------------------ counts over the caps

def overfull_catalogue(page_id, columns=MAX_COLUMNS + 1, entries=MAX_ENTRIES + 1, target=0):
    """A catalogue page with more columns and entries than the reader keeps;
    with `columns` None it has no "COLM" chunk."""
    cols = None if columns is None else [Column(i + 1, "Column %d" % (i + 1)) for i in range(columns)]
    items = []
    for i in range(entries):
        column = (i % columns) + 1 if columns else 0xFFFFFFFF
        items.append(CatalogueEntry([target], title="Entry %d" % (i + 1), brief="Brief %d" % (i + 1),
                                    number="%d" % (i + 1), column_id=column))
    return CataloguePage(page_id, items, columns=cols)


def overfull_content(page_id, areas=MAX_AREAS + 1, resources=MAX_RESOURCES + 1,
                     actions=MAX_ACTIONS + 1, goods=MAX_GOODS + 1, adverts=MAX_GOODS + 1):
    """A content page whose area, resource, action, goods and advert counts
    each go one past the reader's tables (or the counts given)."""
    made = []
    for i in range(areas):
        x, y = (i % 8) * 30, (i // 8) * 30
        rect = (x, y, x + 28, y + 28)
        res = [rich_text(rect, [Segment("Text %d.%d" % (i, k))]) for k in range(resources if i == 0 else 1)]
        items = frame_actions(rect)
        if i == 0:
            items += [ActionItem(5 + k, 4, number=k) for k in range(actions - len(items))]
        made.append(Area(rect, serial=i, resources=res, actions=items))
    return ContentPage(page_id, made, goods=[(k, k, k) for k in range(goods)],
                       adverts=list(range(1, adverts + 1)))
