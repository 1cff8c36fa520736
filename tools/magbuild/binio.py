"""Little-endian writer that remembers where each named field landed."""

import struct

NONE32 = 0xFFFFFFFF

_FORMATS = {1: "<B", 2: "<H", 4: "<I"}


def tag(text):
    """Four-byte chunk tag; shorter names are padded with zero bytes ("ACT" -> b"ACT\\0")."""
    raw = text.encode("ascii") if isinstance(text, str) else bytes(text)
    if len(raw) > 4:
        raise ValueError("tag longer than four bytes: %r" % (raw,))
    return raw.ljust(4, b"\0")


def utf16(text):
    return text.encode("utf-16-le")


def colour_bytes(colour):
    """(red, green, blue[, fourth]) as four bytes in that order."""
    c = tuple(colour) + (0,) * (4 - len(colour))
    return bytes(v & 0xFF for v in c[:4])


def rect_bytes(rect):
    """(left, top, right, bottom) as four u16 values, exactly as stored."""
    return b"".join(struct.pack("<H", v & 0xFFFF) for v in rect)


class Field:
    """Where a value sits in the output: absolute offset and width in bytes."""

    __slots__ = ("offset", "size")

    def __init__(self, offset, size):
        self.offset = offset
        self.size = size

    def __repr__(self):
        return "Field(%d, %d)" % (self.offset, self.size)

    def __eq__(self, other):
        return isinstance(other, Field) and (self.offset, self.size) == (other.offset, other.size)


class Writer:
    """A growing byte buffer with a map of field names to their places.

    Nested writers are merged with `put`, which moves their field names under
    a prefix and shifts their offsets, so a whole file ends up with one map
    ("p3.arin.count", "header.page_count", ...) that damage operations use.
    """

    def __init__(self):
        self.buf = bytearray()
        self.fields = {}

    def __len__(self):
        return len(self.buf)

    def pos(self):
        return len(self.buf)

    def mark(self, name, size, offset=None):
        if name:
            self.fields[name] = Field(self.pos() if offset is None else offset, size)

    def uint(self, value, size, name=None):
        self.mark(name, size)
        self.buf += struct.pack(_FORMATS[size], value & ((1 << (8 * size)) - 1))

    def u8(self, value, name=None):
        self.uint(value, 1, name)

    def u16(self, value, name=None):
        self.uint(value, 2, name)

    def u32(self, value, name=None):
        self.uint(value, 4, name)

    def tag(self, text, name=None):
        self.raw(tag(text), name)

    def colour(self, colour, name=None):
        self.raw(colour_bytes(colour), name)

    def rect(self, rect, name=None):
        self.raw(rect_bytes(rect), name)

    def raw(self, data, name=None):
        self.mark(name, len(data))
        self.buf += data

    def put(self, other, prefix=None):
        """Append another writer, keeping its field names under `prefix.`."""
        base = self.pos()
        for key, field in other.fields.items():
            full = "%s.%s" % (prefix, key) if prefix else key
            self.fields[full] = Field(field.offset + base, field.size)
        self.buf += other.buf
        return base

    def patch(self, field_name, value):
        field = self.fields[field_name]
        self.buf[field.offset:field.offset + field.size] = struct.pack(
            _FORMATS[field.size], value & ((1 << (8 * field.size)) - 1))

    def bytes(self):
        return bytes(self.buf)
