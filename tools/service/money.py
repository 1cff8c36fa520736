"""The business server's money and account rows: fees, purchases, balance, the monthly
subscription, top-up by card, the change of the user's data, recommendations and the SMS payment
configurations.

money.json in the content folder (every key optional):
  {"fees": {"301": 3077},            fee per magazine id (default_fee else); a title with a fee
                                      is answered as charged (word 1)
   "default_fee": 0,
   "buy": {"301": 129},              purchase result by issue or title id (0 else); 128 refuses
   "balance": {"value_a": 2560, "value_b": 0, "value_c": 0, "sms": 0, "kind": 0},
                                      the starting account of every user
   "cards": {"1234": {"password": "99", "amount": 1280, "result": 0}},
                                      prepaid cards; an unknown number answers 135, a wrong
                                      password 136; "result" forces a code (137, 138)
   "payments": {"2": {"value": 30, "service_number": "1065800", "text": "", "step": "ABC",
                      "config": "BUY $MNO $STP;OK"}}}
                                      the SMS payment configuration per operation (1 monthly,
                                      2 top-up, 3 cancel); a missing one answers 2; a top-up's
                                      optional "amount" (amount word, default "value" whole
                                      units) is what its paid SMS adds; "by_choice": {"1": {...}}
                                      overrides keys for the request's choice word (1 the
                                      first row of the reader's list, 0 the second)
Fees, the values A and B and card amounts are amount words as the reader shows them: whole units
in the upper bits, tenths in the low byte (0x0C05 is 12.5); a word whose low byte is above 9 is
refused at load. Sums are taken in tenths and written back in that form.
The accounts change in memory only; a purchase answered 0 takes the fee from value A and opens the
issue (or every issue of the title) to that user's page requests (a fee above value A answers
128 and takes nothing), a card adds its
amount (and shows it as the last top-up, byte 48 of the account record), the subscription sets the
SMS flag and kind 5 (applying while held answers 134).
An SMS payment is settled when the SMS centre answers one of the texts the configuration makes
("$MNO" and "$STP" filled in: the first field, and the third, the monthly confirmation) with a
paid answer: the order of the user who asked for that configuration last is carried out (a
top-up adds its amount to value A and shows it as the last top-up, the monthly subscription sets
the SMS flag and kind 1, the cancellation clears both).
"""

import json
import re
import struct

from . import commands
from .packet import Writer

NOT_BOUGHT = 128
ALREADY_SUBSCRIBED = 134
CARD_UNKNOWN = 135
CARD_BAD_PASSWORD = 136
SUBSCRIPTION_BY_ACCOUNT = 5
SUBSCRIPTION_BY_SMS = 1
SMS_MONTHLY, SMS_TOP_UP, SMS_CANCEL = 1, 2, 3

# The account record after its result byte, as the reader lays it out (68 bytes with the result
# byte and the padding of its 32-bit fields).
BALANCE_BYTES = 67
_OFFSETS = {"value_a": 4, "value_b": 8, "date": 12, "value_c": 20, "sms": 24, "word28": 28,
            "cancellable": 46, "top_up": 48, "kind": 52}


def tenths(word):
    """An amount word as a count of tenths."""
    return (word >> 8) * 10 + (word & 0xFF)


def amount_word(count):
    """A count of tenths as an amount word."""
    return (count // 10) << 8 | count % 10


def _checked_amount(word, where):
    word = int(word)
    if word < 0 or word > 0xFFFFFFFF or word & 0xFF > 9:
        raise ValueError("money.json: %s is no amount word (units << 8 | tenths): %d"
                         % (where, word))
    return word


def _date_bytes(date):
    year, month, day, hour, minute, second = date
    return struct.pack("<HBBBBB", year, month, day, hour, minute, second)


class Account:
    def __init__(self, start):
        self.value_a = int(start.get("value_a", 2560))
        self.value_b = int(start.get("value_b", 0))
        self.value_c = int(start.get("value_c", 0))
        self.sms = int(start.get("sms", 0))
        self.kind = int(start.get("kind", 0))
        self.top_up = 0
        self.date = (2026, 1, 1, 0, 0, 0)

    def record(self):
        data = bytearray(BALANCE_BYTES + 1)
        struct.pack_into("<I", data, _OFFSETS["value_a"], self.value_a & 0xFFFFFFFF)
        struct.pack_into("<I", data, _OFFSETS["value_b"], self.value_b & 0xFFFFFFFF)
        data[_OFFSETS["date"]:_OFFSETS["date"] + 7] = _date_bytes(self.date)
        struct.pack_into("<I", data, _OFFSETS["value_c"], self.value_c & 0xFFFFFFFF)
        data[_OFFSETS["sms"]] = self.sms & 0xFF
        data[_OFFSETS["cancellable"]] = 1 if self.kind else 0
        struct.pack_into("<I", data, _OFFSETS["top_up"], self.top_up & 0xFFFFFFFF)
        struct.pack_into("<I", data, _OFFSETS["kind"], self.kind & 0xFFFFFFFF)
        return bytes(data[1:])


class Money:
    def __init__(self, store):
        data = store.read("money.json")
        doc = json.loads(data.decode("utf-8")) if data else {}
        self.store = store
        self.fees = {int(k): _checked_amount(v, "fee of %s" % k)
                     for k, v in doc.get("fees", {}).items()}
        self.default_fee = _checked_amount(doc.get("default_fee", 0), "default_fee")
        self.buy = {int(k): int(v) for k, v in doc.get("buy", {}).items()}
        self.start = dict(doc.get("balance", {}))
        for key in ("value_a", "value_b"):
            if key in self.start:
                self.start[key] = _checked_amount(self.start[key], "balance " + key)
        self.cards = {str(k): dict(v) for k, v in doc.get("cards", {}).items()}
        for number, card in self.cards.items():
            card["amount"] = _checked_amount(card.get("amount", 0), "amount of card " + number)
        self.payments = {}      # (operation, choice) -> configuration, choice None the default
        for key, value in doc.get("payments", {}).items():
            base = {k: v for k, v in value.items() if k != "by_choice"}
            variants = [(None, base)] + [(int(c), dict(base, **over))
                                         for c, over in value.get("by_choice", {}).items()]
            for choice, payment in variants:
                payment["amount"] = _checked_amount(
                    payment.get("amount", int(payment.get("value", 0)) << 8),
                    "amount of payment %s" % key)
                self.payments[(int(key), choice)] = payment
        self.sms_orders = {}    # (service number, SMS text) -> (user id, operation, amount)
        self.accounts = {}
        self.bought = set()     # (user id, issue or title id) purchases answered 0

    def account(self, user_id):
        if user_id not in self.accounts:
            self.accounts[user_id] = Account(self.start)
        return self.accounts[user_id]

    def has_bought(self, user_id, ids):
        return any((user_id, i) in self.bought for i in ids)

    def fee(self, mag_id):
        return self.fees.get(mag_id, self.default_fee)

    def payment(self, operation, choice):
        """The configuration of operation for the choice word, or None when there is none."""
        return self.payments.get((operation, choice), self.payments.get((operation, None)))

    def expect_sms(self, user_id, operation, payment):
        """Remembers the SMS texts payment makes as this user's order of that operation."""
        number = str(payment.get("service_number", "0"))
        fields = [f.split(":")[0] for f in str(payment.get("config", "")).split(";")]
        for key in [k for k, v in self.sms_orders.items() if v[:2] == (user_id, operation)]:
            del self.sms_orders[key]
        for i in (0, 2):
            if i < len(fields) and fields[i]:
                self.sms_orders[(number, _filled(fields[i], payment))] = (
                    user_id, operation, payment["amount"])

    def settle_sms(self, to, text):
        """Carries out the order an SMS to number `to` with `text` pays; what changed, for the
        log, or None when the SMS is no order's."""
        order = self.sms_orders.get((to, text))
        if order is None:
            return None
        for key in [k for k, v in self.sms_orders.items() if v == order]:
            del self.sms_orders[key]
        user_id, operation, amount = order
        account = self.account(user_id)
        if operation == SMS_TOP_UP:
            account.value_a = amount_word(tenths(account.value_a) + tenths(amount))
            account.top_up = amount
        elif operation == SMS_MONTHLY:
            account.sms, account.kind = 1, SUBSCRIPTION_BY_SMS
        elif operation == SMS_CANCEL:
            account.sms, account.kind = 0, 0
        return {"user_id": user_id, "operation": operation, "value_a": account.value_a,
                "sms": account.sms, "kind": account.kind}


def _filled(template, payment):
    """The text the reader makes of a template: "$MNO" the value, "$STP" the step text."""
    words = {"$MNO": str(int(payment.get("value", 0))), "$STP": str(payment.get("step", ""))}
    return re.sub(r"\$MNO|\$STP", lambda m: words[m.group(0)], template)


def _balance_answer(result, account):
    return Writer().u8(result).raw(account.record()).bytes()


def decode_price(r):
    fields = {"user_id": r.u32(), "zero": r.u8()}
    n = r.u8()
    fields["ids"] = [r.u32() for _ in range(n)]
    return fields


def answer_price(ctx, req):
    ids = req.fields["ids"]
    w = Writer().u8(commands.OK).u8(0).u8(len(ids))
    for mag_id in ids:
        fee = ctx.money.fee(mag_id)
        w.u32(mag_id).u32(1 if fee else 0).u32(fee).raw(bytes(3)).u32(0).u32(0).u32(0)
    return w.bytes()


def decode_user(r):
    return {"user_id": r.u32()}


def decode_buy(r):
    return {"user_id": r.u32(), "id": r.u32()}


def answer_buy(ctx, req):
    result = ctx.money.buy.get(req.fields["id"], commands.OK)
    if result == NOT_BOUGHT:
        return Writer().u8(result).bytes()
    account = ctx.money.account(req.head.user)
    fee = tenths(ctx.money.fee(req.fields["id"]))
    if result == commands.OK and fee > tenths(account.value_a):
        return Writer().u8(NOT_BOUGHT).bytes()
    if result == commands.OK:
        account.value_a = amount_word(tenths(account.value_a) - fee)
        ctx.money.bought.add((req.head.user, req.fields["id"]))
        account.value_c += 1
    return (Writer().u8(result).u32(0).u32(account.value_a).u32(account.value_b)
            .raw(_date_bytes(account.date)).u32(account.value_c).bytes())


def answer_balance(ctx, req):
    return _balance_answer(commands.OK, ctx.money.account(req.head.user))


def decode_modify(r):
    return {"user_id": r.u32(), "mobile": r.str8(), "password": r.str8(), "nickname": r.str16()}


def answer_modify(ctx, req):
    fields = req.fields
    account = ctx.store.accounts.get(req.head.user)
    if account is None or None in (fields["mobile"], fields["password"], fields["nickname"]):
        return Writer().u8(commands.SERVER_ERROR).bytes()
    account.mobile = fields["mobile"]
    account.password = fields["password"]
    account.nickname = fields["nickname"]
    ctx.store.save_accounts()
    return Writer().u8(commands.OK).bytes()


def decode_nominate(r):
    fields = {"user_id": r.u32(), "name": r.str16()}
    n = r.u8()
    fields["count"] = n
    fields["numbers"] = [r.str8() for _ in range(min(n, 3))]
    return fields


def answer_ok(ctx, req):
    return Writer().u8(commands.OK).bytes()


def decode_apply_vip(r):
    return {"user_id": r.u32(), "value04": r.u32(), "value08": r.u32()}


def answer_apply_vip(ctx, req):
    account = ctx.money.account(req.head.user)
    if account.kind == SUBSCRIPTION_BY_ACCOUNT:
        return _balance_answer(ALREADY_SUBSCRIBED, account)
    account.kind = SUBSCRIPTION_BY_ACCOUNT
    return _balance_answer(commands.OK, account)


def decode_cancel_vip(r):
    return {"user_id": r.u32(), "value04": r.u16(), "value06": r.u16(), "value08": r.u16()}


def answer_cancel_vip(ctx, req):
    account = ctx.money.account(req.head.user)
    account.kind = 0
    account.sms = 0
    return Writer().u8(commands.OK).bytes()


def decode_card(r):
    return {"user_id": r.u32(), "card": r.str8(), "password": r.str8()}


def answer_card(ctx, req):
    card = ctx.money.cards.get(req.fields["card"] or "")
    if card is None:
        return Writer().u8(CARD_UNKNOWN).bytes()
    if str(card.get("password", "")) != req.fields["password"]:
        return Writer().u8(CARD_BAD_PASSWORD).bytes()
    result = int(card.get("result", commands.OK))
    if result != commands.OK:
        return Writer().u8(result).bytes()
    account = ctx.money.account(req.head.user)
    account.value_a = amount_word(tenths(account.value_a) + tenths(card["amount"]))
    account.top_up = card["amount"]
    return _balance_answer(commands.OK, account)


def decode_payment(r):
    return {"user_id": r.u32(), "choice": r.u16(), "operation": r.u8(), "net_mode": r.u8(),
            "text": r.str16()}


def answer_payment(ctx, req):
    payment = ctx.money.payment(req.fields["operation"], req.fields["choice"])
    if payment is None:
        return Writer().u8(commands.SERVER_ERROR).bytes()
    ctx.money.expect_sms(req.head.user, req.fields["operation"], payment)
    return (Writer().u8(commands.OK).u32(int(payment.get("value", 0)))
            .str16(str(payment.get("service_number", "0"))).str16(str(payment.get("text", "")))
            .str16(str(payment.get("step", ""))).str16(str(payment.get("config", ""))).bytes())


HANDLERS = {
    0x8121: (decode_user, answer_balance),
    0x8125: (decode_price, answer_price),
    0x8129: (decode_buy, answer_buy),
    0x8131: (decode_modify, answer_modify),
    0x8133: (decode_nominate, answer_ok),
    0x8143: (decode_payment, answer_payment),
    0x8145: (decode_apply_vip, answer_apply_vip),
    0x8147: (decode_card, answer_card),
    0x8149: (decode_cancel_vip, answer_cancel_vip),
}
