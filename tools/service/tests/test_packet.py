import unittest

from service import commands
from service.packet import Head, Reader, Writer, ipv4_bytes, ipv4_word


class WriterTest(unittest.TestCase):
    def test_value_that_does_not_fit_is_dropped_whole(self):
        w = Writer(capacity=4)
        w.u8(1).u32(0xAABBCCDD).u8(2).u16(0x0403)
        self.assertEqual(w.bytes(), b"\x01\x02\x03\x04")
        w = Writer(capacity=3).u32(7).u8(9)
        self.assertEqual(w.bytes(), b"\x09")

    def test_strings(self):
        cases = [
            (lambda w: w.str8(None), b""),
            (lambda w: w.str16(None), b""),
            (lambda w: w.str8(""), b"\x01\x00\x00"),
            (lambda w: w.str16(""), b"\x01\x00\x00\x00"),
            (lambda w: w.str8("ab"), b"\x03\x00ab\x00"),
            (lambda w: w.str16("AB"), bytes.fromhex("030041004200" "0000")),
        ]
        for write, expected in cases:
            self.assertEqual(write(Writer()).bytes(), expected)

    def test_little_endian_numbers(self):
        w = Writer().u16(0x0102).u32(0x03040506).u64(0x0708090A0B0C0D0E)
        self.assertEqual(w.bytes().hex(), "0201" "06050403" "0e0d0c0b0a090807")


class ReaderTest(unittest.TestCase):
    def test_short_reads_give_zero_and_stay(self):
        r = Reader(b"\x05")
        self.assertEqual(r.u16(), 0)
        self.assertEqual(r.u8(), 5)
        self.assertEqual(r.u32(), 0)

    def test_unterminated_string_is_not_taken(self):
        r = Reader(b"\x02\x00ab\x07")
        self.assertIsNone(r.str8())
        self.assertEqual(r.u8(), ord("a"))

    def test_string_running_past_the_end(self):
        self.assertIsNone(Reader(b"\x09\x00ab\x00").str8())
        self.assertIsNone(Reader(b"\x03\x00A\x00\x00\x00").str16())

    def test_strings_round_trip(self):
        r = Reader(Writer().str8("client").str16("Ünï").u8(3).bytes())
        self.assertEqual((r.str8(), r.str16(), r.u8()), ("client", "Ünï", 3))

    def test_raw_needs_all_bytes(self):
        r = Reader(bytes(10))
        self.assertIsNone(r.raw(16))
        self.assertEqual(r.left(), 10)


class HeadTest(unittest.TestCase):
    def test_balance_request_head(self):
        head = Head(0xF1, 1, 0x8121, 0x3456, 258, 16).pack()
        self.assertEqual(head.hex(), "f1" "0100" "2181" "5634" "02010000" "10000000")

    def test_reply_pairs_the_request(self):
        request = Head.parse(Head(0xF1, 1, 0x8129, 77, 5, 16).pack())
        reply = Head.reply_to(request, commands.BY_NUMBER[0x8129].reply, 3)
        self.assertEqual((reply.start, reply.command, reply.seq, reply.user, reply.length),
                         (0xF0, 0x8130, 77, 5, 3))

    def test_reply_numbers_count_hex_digits_as_decimal(self):
        for request, reply in ((0x8001, 0x8002), (0x8011, 0x8012), (0x8129, 0x8130),
                               (0x8149, 0x8150), (0x9007, 0x9008)):
            self.assertEqual(commands.BY_NUMBER[request].reply, reply)


class AddressTest(unittest.TestCase):
    def test_memory_order(self):
        self.assertEqual(ipv4_bytes("10.0.0.5"), b"\x0a\x00\x00\x05")
        self.assertEqual(ipv4_word("10.0.0.5"), 0x0500000A)
        with self.assertRaises(ValueError):
            ipv4_bytes("10.0.5")


if __name__ == "__main__":
    unittest.main()
