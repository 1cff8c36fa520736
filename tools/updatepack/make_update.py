"""Builds the update package of the program directory, or signs a gzip-compressed tar.

  make_update.py build --dist DIR --version N --key KEY --out FILE MEMBER...
      a gzip-compressed tar of the listed files of the program directory DIR (paths relative to
      it) and a file "version" holding N, signed with the private key KEY
  make_update.py sign IN KEY OUT
      the same signature put on an existing gzip-compressed tar

The signature lies in the gzip header's extra field (subfield "KS"), so the package stays a plain
.tar.gz: it is an ECDSA/SHA-256 signature (DER, made by openssl) over every byte after the extra
field, and the header before it is fixed (deflate, only the extra-field flag set).
"""

import io
import os
import struct
import subprocess
import sys
import tarfile
import time
import zlib

HEAD = b"\x1f\x8b\x08\x04"  # gzip, deflate, FEXTRA only
SUBFIELD = b"KS"


def signature(payload, key):
    done = subprocess.run(["openssl", "dgst", "-sha256", "-sign", key], input=payload,
                          stdout=subprocess.PIPE, check=True)
    return done.stdout


def signed(payload, key):
    sig = signature(payload, key)
    extra = SUBFIELD + struct.pack("<H", len(sig)) + sig
    return HEAD + b"\x00\x00\x00\x00\x00\x03" + struct.pack("<H", len(extra)) + extra + payload


def deflated(data):
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    return (c.compress(data) + c.flush() +
            struct.pack("<II", zlib.crc32(data) & 0xFFFFFFFF, len(data) & 0xFFFFFFFF))


def tar_of(dist, version, members):
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=tarfile.GNU_FORMAT) as t:
        mark = ("%d\n" % version).encode()
        info = tarfile.TarInfo("version")
        info.size, info.mode, info.mtime = len(mark), 0o644, int(time.time())
        t.addfile(info, io.BytesIO(mark))
        for name in members:
            path = os.path.join(dist, name)
            info = t.gettarinfo(path, arcname=name)
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            with open(path, "rb") as f:
                t.addfile(info, f)
    return out.getvalue()


def write_atomic(path, data):
    temporary = path + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def build(args):
    options, members = {}, []
    it = iter(args)
    for a in it:
        if a in ("--dist", "--version", "--key", "--out"):
            options[a[2:]] = next(it)
        else:
            members.append(a)
    tar = tar_of(options["dist"], int(options["version"]), members)
    write_atomic(options["out"], signed(deflated(tar), options["key"]))


def stream_start(data):
    """Where the deflate stream of a gzip file begins, past the optional header fields."""
    flags, at = data[3], 10
    if flags & 0x04:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    for flag in (0x08, 0x10):
        if flags & flag:
            at = data.index(b"\x00", at) + 1
    return at + (2 if flags & 0x02 else 0)


def sign(source, key, target):
    with open(source, "rb") as f:
        data = f.read()
    if len(data) < 18 or data[:3] != b"\x1f\x8b\x08":
        raise SystemExit("make_update.py: %s is not a gzip file" % source)
    write_atomic(target, signed(data[stream_start(data):], key))


def main(argv):
    if len(argv) >= 1 and argv[0] == "build":
        build(argv[1:])
    elif len(argv) == 4 and argv[0] == "sign":
        sign(argv[1], argv[2], argv[3])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
