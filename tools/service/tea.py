"""TEA block cipher and the padded two-feedback mode of the service's request bodies.

Blocks and keys are read as little-endian 32-bit words. The service uses 16 cycles;
the cycle count is a parameter so the routine can be checked against the published
32-cycle vectors.
"""

import struct

DELTA = 0x9E3779B9
MASK = 0xFFFFFFFF
SERVICE_CYCLES = 16

_PAD_MARK = 0xA8
_FILLER = 0xAD
_TRAILER = 7


def encipher_words(y, z, key, cycles=SERVICE_CYCLES):
    """One block given as two words, key as four words; returns the two cipher words."""
    k0, k1, k2, k3 = key
    total = 0
    for _ in range(cycles):
        total = (total + DELTA) & MASK
        y = (y + ((((z << 4) & MASK) + k0) ^ (z + total) ^ ((z >> 5) + k1))) & MASK
        z = (z + ((((y << 4) & MASK) + k2) ^ (y + total) ^ ((y >> 5) + k3))) & MASK
    return y, z


def decipher_words(y, z, key, cycles=SERVICE_CYCLES):
    k0, k1, k2, k3 = key
    total = (DELTA * cycles) & MASK
    for _ in range(cycles):
        z = (z - ((((y << 4) & MASK) + k2) ^ (y + total) ^ ((y >> 5) + k3))) & MASK
        y = (y - ((((z << 4) & MASK) + k0) ^ (z + total) ^ ((z >> 5) + k1))) & MASK
        total = (total - DELTA) & MASK
    return y, z


def key_words(key):
    if len(key) != 16:
        raise ValueError("a key is 16 bytes")
    return struct.unpack("<4I", key)


def encipher_block(block, key, cycles=SERVICE_CYCLES):
    y, z = struct.unpack("<2I", block)
    return struct.pack("<2I", *encipher_words(y, z, key_words(key), cycles))


def decipher_block(block, key, cycles=SERVICE_CYCLES):
    y, z = struct.unpack("<2I", block)
    return struct.pack("<2I", *decipher_words(y, z, key_words(key), cycles))


def _xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def pad_count(length):
    return (8 - (length + 10) % 8) % 8


def frame(plain):
    """The plaintext frame before enciphering: mark, filler, data, seven zero bytes."""
    pad = pad_count(len(plain))
    return bytes([_PAD_MARK | pad]) + bytes([_FILLER]) * (pad + 2) + plain + bytes(_TRAILER)


def encrypt(plain, key):
    """Padded mode; None for an empty plaintext."""
    if len(plain) < 1:
        return None
    words = key_words(key)
    data = frame(plain)
    out = bytearray()
    prev_cipher = bytes(8)
    prev_input = bytes(8)
    for i in range(0, len(data), 8):
        x = _xor(data[i:i + 8], prev_cipher)
        y, z = encipher_words(*struct.unpack("<2I", x), words)
        c = _xor(struct.pack("<2I", y, z), prev_input)
        out += c
        prev_cipher, prev_input = c, x
    return bytes(out)


def decrypt(cipher, key):
    """Inverse of encrypt; None when the length or the zero trailer is wrong."""
    if len(cipher) < 8 or len(cipher) % 8:
        return None
    words = key_words(key)
    data = bytearray()
    prev_cipher = bytes(8)
    prev_x = bytes(8)
    for i in range(0, len(cipher), 8):
        c = cipher[i:i + 8]
        x = struct.pack("<2I", *decipher_words(*struct.unpack("<2I", _xor(c, prev_x)), words))
        data += _xor(x, prev_cipher)
        prev_cipher, prev_x = c, x
    if any(data[-_TRAILER:]):
        return None
    pad = data[0] & 7
    if pad + 10 > len(data):
        return None
    return bytes(data[pad + 3:len(data) - _TRAILER])
