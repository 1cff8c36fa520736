import json
import os
import struct
import tempfile
import unittest

from service import commands
from service.content import ContentStore
from service.handlers import HANDLERS, Context
from service.packet import Head, Reader, Writer

USER = 10001
MONEY = {
    "fees": {"301": 0x0C05, "304": 0x2600},
    "buy": {"302": 129, "303": 128},
    "balance": {"value_a": 0x3200},
    "cards": {"1234": {"password": "99", "amount": 0x0305}, "5555": {"password": "1", "result": 137}},
    "payments": {"2": {"value": 30, "service_number": "1065800", "step": "ABC",
                       "config": "BUY $MNO $STP;OK", "by_choice": {"0": {"value": 5}}},
                 "1": {"value": 9, "service_number": "1065801", "step": "M",
                       "config": "SUB $MNO $STP;OK:NO;YES $MNO;DONE"},
                 "3": {"value": 0, "service_number": "1065800", "step": "C",
                       "config": "TD $STP;OK", "amount": 0x0105}},
}


class _Request:
    def __init__(self, user, fields):
        self.head = Head(0xF1, 1, 0, 1, user, 0)
        self.fields = fields
        self.problems = []

    def problem(self, text):
        self.problems.append(text)


class MoneyTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        with open(os.path.join(self.dir.name, "money.json"), "w") as f:
            json.dump(MONEY, f)
        with open(os.path.join(self.dir.name, "accounts.json"), "w") as f:
            json.dump({"accounts": [{"user_id": USER, "password": "pw", "nickname": "N"}]}, f)
        self.ctx = Context("127.0.0.9", ContentStore(self.dir.name))

    def write_money(self, doc):
        with open(os.path.join(self.dir.name, "money.json"), "w") as f:
            json.dump(doc, f)

    def call(self, command, body):
        decode, answer = HANDLERS[command]
        reader = Reader(body)
        req = _Request(USER, decode(reader))
        self.assertEqual(reader.left(), 0)
        return Reader(answer(self.ctx, req))

    def balance(self, r):
        record = b"\0" + r.raw(67)
        self.assertEqual(r.left(), 0)
        return {"a": struct.unpack_from("<I", record, 4)[0], "kind": struct.unpack_from("<I", record, 52)[0],
                "c": struct.unpack_from("<I", record, 20)[0]}

    def test_fees_answer_each_id_in_27_bytes(self):
        r = self.call(0x8125, Writer().u32(USER).u8(0).u8(2).u32(301).u32(9).bytes())
        self.assertEqual((r.u8(), r.u8(), r.u8()), (0, 0, 2))
        self.assertEqual(r.left(), 2 * 27)
        self.assertEqual((r.u32(), r.u32(), r.u32()), (301, 1, 0x0C05))
        r.raw(15)
        self.assertEqual((r.u32(), r.u32(), r.u32()), (9, 0, 0), "no fee: not charged")

    def test_purchases_take_the_fee_and_128_changes_nothing(self):
        r = self.call(0x8129, Writer().u32(USER).u32(301).bytes())
        self.assertEqual(r.u8(), 0)
        r.u32()
        self.assertEqual(r.u32(), 0x2505, "50.0 - 12.5 borrows a unit into the tenths")
        r = self.call(0x8129, Writer().u32(USER).u32(302).bytes())
        self.assertEqual(r.u8(), 129)
        r = self.call(0x8129, Writer().u32(USER).u32(303).bytes())
        self.assertEqual((r.u8(), r.left()), (128, 0))
        r = self.call(0x8121, Writer().u32(USER).bytes())
        self.assertEqual(r.u8(), 0)
        self.assertEqual(self.balance(r)["a"], 0x2505)

    def test_a_fee_above_the_balance_is_refused(self):
        self.call(0x8129, Writer().u32(USER).u32(301).bytes())
        r = self.call(0x8129, Writer().u32(USER).u32(304).bytes())
        self.assertEqual((r.u8(), r.left()), (128, 0), "38.0 is above 37.5")
        r = self.call(0x8121, Writer().u32(USER).bytes())
        self.assertEqual(r.u8(), 0)
        self.assertEqual(self.balance(r)["a"], 0x2505)

    def test_amount_words_with_more_than_nine_tenths_are_refused_at_load(self):
        for doc in ({"balance": {"value_a": 5000}}, {"fees": {"301": 0x010A}},
                    {"cards": {"1": {"password": "1", "amount": 3000}}}):
            self.write_money(doc)
            with self.subTest(doc=doc), self.assertRaises(ValueError):
                Context("127.0.0.9", ContentStore(self.dir.name))

    def test_subscription_is_held_once(self):
        apply = Writer().u32(USER).u32(5).u32(1).bytes()
        r = self.call(0x8145, apply)
        self.assertEqual(r.u8(), 0)
        self.assertEqual(self.balance(r)["kind"], 5)
        self.assertEqual(self.call(0x8145, apply).u8(), 134)
        self.assertEqual(self.call(0x8149, Writer().u32(USER).u16(5).u16(1).u16(1).bytes()).u8(), 0)
        self.assertEqual(self.call(0x8145, apply).u8(), 0)

    def test_cards(self):
        cases = [("1234", "99", 0), ("1234", "98", 136), ("9", "99", 135), ("5555", "1", 137)]
        for card, password, result in cases:
            r = self.call(0x8147, Writer().u32(USER).str8(card).str8(password).bytes())
            self.assertEqual(r.u8(), result, card)
            if result == 0:
                self.assertEqual(self.balance(r)["a"], 0x3505)
        r = self.call(0x8147, Writer().u32(USER).str8("1234").str8("99").bytes())
        self.assertEqual(r.u8(), 0)
        self.assertEqual(self.balance(r)["a"], 0x3900, "53.5 + 3.5 carries into the units")

    def test_user_change_and_recommendation(self):
        r = self.call(0x8131, Writer().u32(USER).str8("139").str8("new").str16("Nick").bytes())
        self.assertEqual(r.u8(), 0)
        account = self.ctx.store.accounts[USER]
        self.assertEqual((account.mobile, account.password, account.nickname), ("139", "new", "Nick"))
        r = self.call(0x8133, Writer().u32(USER).str16("Al").u8(1).str8("12").bytes())
        self.assertEqual(r.u8(), 0)

    def test_payment_configurations(self):
        r = self.call(0x8143, Writer().u32(USER).u16(1).u8(2).u8(1).str16("").bytes())
        self.assertEqual(r.u8(), 0)
        self.assertEqual((r.u32(), r.str16(), r.str16(), r.str16(), r.str16()),
                         (30, "1065800", "", "ABC", "BUY $MNO $STP;OK"))
        r = self.call(0x8143, Writer().u32(USER).u16(1).u8(4).u8(1).str16("").bytes())
        self.assertEqual(r.u8(), commands.SERVER_ERROR)


    def test_a_paid_sms_carries_out_the_order_of_its_configuration(self):
        pay = lambda op: self.call(0x8143, Writer().u32(USER).u16(1).u8(op).u8(1).str16("").bytes())
        money = self.ctx.money
        # Nobody asked for a configuration: no SMS is an order.
        self.assertIsNone(money.settle_sms("1065800", "BUY 30 ABC"))
        pay(2)
        self.assertIsNone(money.settle_sms("1065801", "BUY 30 ABC"))
        self.assertIsNone(money.settle_sms("1065800", "BUY $MNO $STP"))
        # 0x3200 (50.0) and 30 whole units.
        self.assertEqual(money.settle_sms("1065800", "BUY 30 ABC"),
                         {"user_id": USER, "operation": 2, "value_a": 0x5000, "sms": 0, "kind": 0})
        r = self.call(0x8121, Writer().u32(USER).bytes())
        self.assertEqual(r.u8(), 0)
        self.assertEqual(self.balance(r)["a"], 0x5000)
        self.assertEqual(money.account(USER).top_up, 30 << 8)
        # Settled once: the same text again needs a new configuration.
        self.assertIsNone(money.settle_sms("1065800", "BUY 30 ABC"))
        # The second row of the list has a configuration of its own.
        r = self.call(0x8143, Writer().u32(USER).u16(0).u8(2).u8(1).str16("").bytes())
        self.assertEqual((r.u8(), r.u32()), (0, 5))
        self.assertEqual(money.settle_sms("1065800", "BUY 5 ABC")["value_a"], 0x5500)
        pay(1)
        self.assertEqual(money.settle_sms("1065801", "YES 9")["kind"], 1)
        self.assertEqual(money.account(USER).sms, 1)
        self.assertIsNone(money.settle_sms("1065801", "SUB 9 M"))
        pay(3)
        self.assertEqual(money.settle_sms("1065800", "TD C")["sms"], 0)

    def test_a_top_up_amount_that_is_no_amount_word_is_refused_at_load(self):
        doc = dict(MONEY, payments={"2": {"value": 1, "amount": 0x010A}})
        self.write_money(doc)
        with self.assertRaises(ValueError):
            Context("127.0.0.9", ContentStore(self.dir.name))


if __name__ == "__main__":
    unittest.main()
