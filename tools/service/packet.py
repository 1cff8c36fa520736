"""Packet head and the little-endian body writer and reader of the service protocol."""

import struct

HEAD_SIZE = 15
REQUEST_START = 0xF1
REPLY_START = 0xF0
VERSION = 1
# Head and body of a reply must fit the reader's 256000-byte buffer.
MAX_BODY = 256000 - HEAD_SIZE - 1

_HEAD = struct.Struct("<BHHHII")


class Head:
    __slots__ = ("start", "version", "command", "seq", "user", "length")

    def __init__(self, start, version, command, seq, user, length):
        self.start = start
        self.version = version
        self.command = command
        self.seq = seq
        self.user = user
        self.length = length

    @classmethod
    def parse(cls, data):
        if len(data) < HEAD_SIZE:
            raise ValueError("short head")
        return cls(*_HEAD.unpack_from(data))

    def pack(self):
        return _HEAD.pack(self.start, self.version, self.command, self.seq, self.user, self.length)

    @classmethod
    def reply_to(cls, request, command, length):
        return cls(REPLY_START, VERSION, command, request.seq, request.user, length)


class Writer:
    """Writes values little-endian; a value that does not fit the capacity is dropped whole."""

    def __init__(self, capacity=1 << 20):
        self.capacity = capacity
        self.data = bytearray()

    def room(self):
        return self.capacity - len(self.data)

    def raw(self, data):
        if len(data) <= self.room():
            self.data += data
        return self

    def u8(self, v):
        return self.raw(struct.pack("<B", v & 0xFF))

    def u16(self, v):
        return self.raw(struct.pack("<H", v & 0xFFFF))

    def u32(self, v):
        return self.raw(struct.pack("<I", v & 0xFFFFFFFF))

    def u64(self, v):
        return self.raw(struct.pack("<Q", v & 0xFFFFFFFFFFFFFFFF))

    def str8(self, text):
        """Counted 8-bit string: u16 length with the terminator, the bytes, a zero byte."""
        if text is None:
            return self
        data = (text.encode("latin-1") if isinstance(text, str) else bytes(text)) + b"\0"
        return self.raw(struct.pack("<H", len(data) & 0xFFFF) + data)

    def str16(self, text):
        """Counted 16-bit string: u16 unit count with the terminator, UTF-16LE units."""
        if text is None:
            return self
        data = text.encode("utf-16-le") + b"\0\0"
        return self.raw(struct.pack("<H", (len(data) // 2) & 0xFFFF) + data)

    def counted(self, data):
        return self.raw(struct.pack("<I", len(data)) + bytes(data))

    def bytes(self):
        return bytes(self.data)


class Reader:
    """Reads values little-endian; reads past the end give 0 (numbers) or None (strings)."""

    def __init__(self, data):
        self.data = bytes(data)
        self.pos = 0

    def left(self):
        return len(self.data) - self.pos

    def _number(self, fmt):
        size = struct.calcsize(fmt)
        if self.left() < size:
            return 0
        (value,) = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return value

    def u8(self):
        return self._number("<B")

    def u16(self):
        return self._number("<H")

    def u32(self):
        return self._number("<I")

    def u64(self):
        return self._number("<Q")

    def raw(self, n):
        """n bytes, or None (and nothing consumed) when fewer are left."""
        if n > self.left():
            return None
        data = self.data[self.pos:self.pos + n]
        self.pos += n
        return data

    def skip(self, n):
        if n <= self.left():
            self.pos += n

    def str8(self):
        """The text without its terminator; None when the field is malformed.

        A malformed field leaves the position just behind its length word."""
        n = self.u16()
        if n == 0 or n > self.left() or self.data[self.pos + n - 1] != 0:
            return None
        data = self.data[self.pos:self.pos + n - 1]
        self.pos += n
        return data.decode("latin-1")

    def str16(self):
        n = self.u16()
        size = 2 * n
        if n == 0 or size > self.left() or self.data[self.pos + size - 2:self.pos + size] != b"\0\0":
            return None
        data = self.data[self.pos:self.pos + size - 2]
        self.pos += size
        return data.decode("utf-16-le", errors="replace")

    def rest(self):
        data = self.data[self.pos:]
        self.pos = len(self.data)
        return data


def ipv4_bytes(dotted):
    """A dotted address as the four bytes held in memory (first octet first)."""
    parts = [int(p) for p in dotted.split(".")]
    if len(parts) != 4 or any(p < 0 or p > 255 for p in parts):
        raise ValueError("not a dotted IPv4 address: %r" % dotted)
    return bytes(parts)


def ipv4_word(dotted):
    """The address as the little-endian word the protocol carries."""
    return struct.unpack("<I", ipv4_bytes(dotted))[0]
