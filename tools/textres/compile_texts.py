#!/usr/bin/env python3
"""Compiles the UTF-8 text sources into the reader's three text tables.

Source: one entry a line, "number<TAB>text"; blank lines and lines starting with "#" are
skipped; in the text "\\n" is a line break, "\\t" a tab and "\\\\" a backslash. Numbers rise
strictly; a number left out becomes an empty entry so that every later number keeps its place.

Table: per entry a u16 byte length, then the text as UTF-16 little-endian with a zero unit,
the zero unit counted in the length; entry 0 first, no header. The reader addresses a table with
16-bit signed offsets, so a table may not exceed 32767 bytes.

Usage: compile_texts.py SOURCE_DIR OUT_DIR
"""

import os
import struct
import sys

MAX_TABLE_BYTES = 32767
# source file name -> table file name
TABLES = (("textres.txt", "textres.dat"), ("tip.txt", "tip.txt"), ("help.txt", "help.txt"))


class SourceError(Exception):
    pass


def unescape(text, where):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        if i + 1 >= len(text):
            raise SourceError(f"{where}: a backslash ends the line")
        nxt = text[i + 1]
        if nxt not in "nt\\":
            raise SourceError(f"{where}: unknown escape \\{nxt}")
        out.append({"n": "\n", "t": "\t", "\\": "\\"}[nxt])
        i += 2
    return "".join(out)


def parse(source, name="source"):
    """Returns the entries as a list of texts, index = number."""
    texts = {}
    last = -1
    for lineno, line in enumerate(source.split("\n"), 1):
        line = line.rstrip("\r")
        where = f"{name}:{lineno}"
        if not line.strip() or line.startswith("#"):
            continue
        number, tab, text = line.partition("\t")
        if not tab:
            raise SourceError(f"{where}: no tab after the number")
        if not number.isdigit() or not number.isascii():
            raise SourceError(f"{where}: '{number}' is not a number")
        n = int(number)
        if n <= last:
            raise SourceError(f"{where}: number {n} does not rise (last was {last})")
        last = n
        texts[n] = unescape(text, where)
    return [texts.get(n, "") for n in range(last + 1)]


def encode(entries, name="table"):
    out = bytearray()
    for n, text in enumerate(entries):
        data = text.encode("utf-16-le") + b"\0\0"
        if "\0" in text:
            raise SourceError(f"{name}: entry {n} holds a zero character")
        if len(data) > 0xFFFF:
            raise SourceError(f"{name}: entry {n} is too long")
        out += struct.pack("<H", len(data)) + data
    if len(out) > MAX_TABLE_BYTES:
        raise SourceError(f"{name}: {len(out)} bytes, more than {MAX_TABLE_BYTES}")
    return bytes(out)


def write_atomically(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, path)


def compile_dir(source_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for source_name, table_name in TABLES:
        with open(os.path.join(source_dir, source_name), encoding="utf-8") as f:
            entries = parse(f.read(), source_name)
        write_atomically(os.path.join(out_dir, table_name), encode(entries, source_name))


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        compile_dir(argv[1], argv[2])
    except (SourceError, OSError, UnicodeDecodeError) as e:
        print(f"compile_texts: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
