import unittest

from service import tea

KEY = bytes(range(16))


class BlockCipherTest(unittest.TestCase):
    # Published TEA test vectors (32 cycles), bytes of block and key read as little-endian
    # words, as in the Linux kernel's crypto self-tests.
    VECTORS = [
        ("00000000000000000000000000000000", "0000000000000000", "0a3aea4140a9ba94"),
        ("096543116644392551 3a16100a08126e".replace(" ", ""),
         "6c6f6e6765725f74" "6573745f76656374",
         "be7abb81952d1f1e" "dd89a1250421df95"),
    ]

    def test_published_vectors(self):
        for key, plain, cipher in self.VECTORS:
            key, plain = bytes.fromhex(key), bytes.fromhex(plain)
            out = b"".join(tea.encipher_block(plain[i:i + 8], key, 32)
                           for i in range(0, len(plain), 8))
            self.assertEqual(out.hex(), cipher)
            back = b"".join(tea.decipher_block(out[i:i + 8], key, 32)
                            for i in range(0, len(out), 8))
            self.assertEqual(back, plain)

    def test_word_notation_of_the_zero_vector(self):
        self.assertEqual(tea.encipher_words(0, 0, (0, 0, 0, 0), 32), (0x41EA3A0A, 0x94BAA940))

    def test_sixteen_cycles_round_trip_and_differ_from_thirty_two(self):
        block = b"\x01\x23\x45\x67\x89\xab\xcd\xef"
        sixteen = tea.encipher_block(block, KEY)
        self.assertNotEqual(sixteen, tea.encipher_block(block, KEY, 32))
        self.assertEqual(tea.decipher_block(sixteen, KEY), block)


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def encipher_frame(frame):
    """c_i = E(p_i ^ c_(i-1)) ^ (p_(i-1) ^ c_(i-2)), everything before block 0 zero."""
    p = [frame[i:i + 8] for i in range(0, len(frame), 8)]
    c = []
    zero = bytes(8)
    for i, block in enumerate(p):
        c1 = c[i - 1] if i >= 1 else zero
        c2 = c[i - 2] if i >= 2 else zero
        p1 = p[i - 1] if i >= 1 else zero
        c.append(xor(tea.encipher_block(xor(block, c1), KEY), xor(p1, c2)))
    return b"".join(c)


class PaddedModeTest(unittest.TestCase):
    def test_frame_layout(self):
        cases = [
            (4, 2, 16),   # AA, four filler bytes, data, seven zeros
            (6, 0, 16),
            (7, 7, 24),
            (1, 5, 16),
            (14, 0, 24),
        ]
        for length, pad, total in cases:
            plain = bytes(range(1, length + 1))
            frame = tea.frame(plain)
            self.assertEqual(len(frame), total, length)
            self.assertEqual(frame[0], 0xA8 | pad)
            self.assertEqual(frame[1:pad + 3], b"\xad" * (pad + 2))
            self.assertEqual(frame[pad + 3:pad + 3 + length], plain)
            self.assertEqual(frame[-7:], bytes(7))
            self.assertEqual(len(tea.encrypt(plain, KEY)), total)

    def test_four_bytes_frame(self):
        self.assertEqual(tea.frame(b"\x01\x02\x03\x04").hex(),
                         "aaadadadad" "01020304" "00000000000000")

    def test_chaining_matches_the_two_feedback_rule(self):
        plain = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ"
        self.assertEqual(tea.encrypt(plain, KEY), encipher_frame(tea.frame(plain)))

    def test_round_trips(self):
        for length in (1, 2, 5, 6, 7, 8, 9, 100, 1000):
            plain = bytes((i * 7 + 3) & 0xFF for i in range(length))
            self.assertEqual(tea.decrypt(tea.encrypt(plain, KEY), KEY), plain)

    def test_empty_plaintext_fails(self):
        self.assertIsNone(tea.encrypt(b"", KEY))

    def test_bad_lengths_fail(self):
        for length in (0, 4, 12, 20):
            self.assertIsNone(tea.decrypt(bytes(length), KEY))

    def test_frame_with_no_data_deciphers_to_empty(self):
        frame = b"\xae" + b"\xad" * 8 + bytes(7)   # p = 6, 16 bytes, no data
        self.assertEqual(tea.decrypt(encipher_frame(frame), KEY), b"")

    def test_pad_count_beyond_the_frame_fails(self):
        frame = b"\xaf" + b"\xad" * 8 + bytes(7)   # p = 7 needs 17 bytes
        self.assertIsNone(tea.decrypt(encipher_frame(frame), KEY))

    def test_wrong_key_fails(self):
        other = bytes(reversed(KEY))
        failures = sum(tea.decrypt(tea.encrypt(bytes([n]) * 20, KEY), other) is None
                       for n in range(50))
        self.assertEqual(failures, 50)

    def test_equal_blocks_differ_and_output_is_fixed(self):
        plain = b"\x00" * 6 + b"12345678" * 2   # frame blocks 1 and 2 hold equal data
        cipher = tea.encrypt(plain, KEY)
        self.assertNotEqual(cipher[8:16], cipher[16:24])
        self.assertEqual(cipher, tea.encrypt(plain, KEY))


if __name__ == "__main__":
    unittest.main()
