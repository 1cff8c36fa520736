/*
 * Compares the request bodies of the money packets with fixed byte strings and feeds hand-made
 * answers to the readers. Requests start with the user id and come back as a length, 0 when there
 * is nothing to ask or no room. Answers are tried whole and then cut short, since a reader must
 * refuse a body that ends early. What a reader hands out differs in ownership: fees go into the
 * caller's vector, a payment record is allocated for the caller, and an update chunk points into
 * the received body.
 */
#include "net/KJMoneyPackets.h"

#include "core/CSendPacket.h"
#include "core/kjstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
// Four different bytes, so a wrong byte order shows: the bodies below must start with 04 03 02 01.
constexpr uint32_t kUser = 0x01020304;

std::string Hex(const uint8_t* data, uint32_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint32_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::vector<uint8_t> Bytes(const std::string& hex) {
    std::vector<uint8_t> out;
    // Takes the digits in pairs by position, so the text must have no spaces; a single digit left
    // at the end is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}
} // namespace

TEST(KJMoneyPacketsTest, RequestBodies) {
    // The cases share this one buffer and each writer starts again at its beginning, so a body is
    // valid only until the next writer runs.
    uint8_t buf[256];
    const uint32_t ids[] = {7, 0x100};
    _USERINFO info{};
    strcpy(info.mobile, "139");
    // Texts carry a two-byte length that counts the terminator: "139" becomes 04 00 31 33 39 00.
    // For wide texts the length counts characters, not bytes, so "N" becomes 02 00 4e 00 00 00.
    strcpy(info.password, "pw");
    kjstrcpy(info.nick, u"N");
    _NOMINATE nominate{};
    kjstrcpy(nominate.name, u"Al");
    nominate.count = 5;
    // The body carries all three numbers behind the count byte, whatever that count says: here it
    // is 5.
    for (auto& number : nominate.numbers) {
        strcpy(number, "12");
    }
    _PAYMENT_BY_CARD card{};
    strcpy(card.card, "77");
    strcpy(card.password, "88");
    _USER_PAYMENT order{};
    order.choice = 1;
    order.operation = PAYOP_SMS_TOPUP;
    order.netMode = 1;
    kjstrcpy(order.text, u"T");
    const uint16_t values[3] = {1, 2, 3};
    // The writers are kept as functions and not as results, because they have to run one at a
    // time, each right before its own comparison. The length they return limits how much of the
    // buffer is compared.
    struct Case {
        const char* name;
        std::function<uint32_t()> write;
        const char* hex;
    } cases[] = {
        {"price", [&] { return KJMoneyPackets::MagPrice(buf, sizeof buf, kUser, ids, 2); },
         "04030201" "0002" "07000000" "00010000"},
        {"buy", [&] { return KJMoneyPackets::BuyMag(buf, sizeof buf, kUser, 9); },
         "04030201" "09000000"},
        {"modify", [&] { return KJMoneyPackets::ModifyUser(buf, sizeof buf, kUser, info); },
         "04030201" "0400313339" "00" "03007077" "00" "02004e000000"},
        {"nominate",
         [&] { return KJMoneyPackets::NominateFriend(buf, sizeof buf, kUser, nominate); },
         "04030201" "030041006c000000" "05" "0300313200" "0300313200" "0300313200"},
        {"apply", [&] { return KJMoneyPackets::ApplyVIP(buf, sizeof buf, kUser); },
         "04030201" "05000000" "01000000"},
        {"cancel", [&] { return KJMoneyPackets::CancelVIP(buf, sizeof buf, kUser); },
         "04030201" "050001000100"},
        {"card", [&] { return KJMoneyPackets::PayByCard(buf, sizeof buf, kUser, card); },
         "04030201" "0300373700" "0300383800"},
        {"payment", [&] { return KJMoneyPackets::PaymentInfo(buf, sizeof buf, kUser, order); },
         "04030201" "0100" "02" "01" "020054000000"},
        {"update",
         [&] { return KJMoneyPackets::UpdatePacket(buf, sizeof buf, kUser, values, 0x10); },
         "04030201" "010002000300" "10000000" "0050" "0000"},
    };
    for (const Case& c : cases) {
        uint32_t length = c.write();
        EXPECT_EQ(Hex(buf, length), c.hex) << c.name;
    }
    // Nothing to ask, or no room: no body.
    EXPECT_EQ(KJMoneyPackets::MagPrice(buf, sizeof buf, kUser, ids, 0), 0u);
    // Ten bytes hold exactly the user id (4) and the mobile text (6), and the whole body needs 21.
    // The writer must give 0 here and not the part that fitted.
    EXPECT_EQ(KJMoneyPackets::ModifyUser(buf, 10, kUser, info), 0u);
}

TEST(KJMoneyPacketsTest, FeesDropIdZeroAndNeedWholeRecords) {
    // One record is 4 + 4 + 4 + 3 + 12 = 27 bytes. The fee is the third word: 05 0c 00 00 reads as
    // 0x0C05.
    const std::string record7 = "07000000" "00000000" "050c0000" "010203" "04000000" "05000000"
                                "06000000";
    const std::string record0 = "00000000" "00000000" "01000000" "000000" "00000000" "00000000"
                                "00000000";
    // The count of 2 includes the record with id 0. It is read past to reach the next one but not
    // stored, so one fee comes out.
    std::vector<uint8_t> body = Bytes("0002" + record0 + record7);
    ASSERT_EQ(body.size(), 2 + 2 * KJMoneyPackets::kFeeWireBytes);
    CRecvPacket in(body.data(), static_cast<uint32_t>(body.size()));
    std::vector<_MAG_FEE_INFO> fees;
    ASSERT_TRUE(KJMoneyPackets::ReadFees(in, &fees));
    ASSERT_EQ(fees.size(), 1u);
    EXPECT_EQ(fees[0].magId, 7u);
    EXPECT_EQ(fees[0].fee, 0x0C05u);
    EXPECT_EQ(fees[0].bytes[2], 3);
    EXPECT_EQ(fees[0].words[2], 6u);

    body.pop_back();
    // A new packet over the shortened body, as the first has already been read through. The vector
    // is emptied too, or the fee from the first read would hide whether this one added anything.
    CRecvPacket cut(body.data(), static_cast<uint32_t>(body.size()));
    fees.clear();
    EXPECT_FALSE(KJMoneyPackets::ReadFees(cut, &fees));
    EXPECT_TRUE(fees.empty());
}

TEST(KJMoneyPacketsTest, BuyAndBalanceAnswers) {
    // The first word is read past; then come 10 and 11, the date, and 13. The year ea 07 is
    // 0x07EA, that is 2026, and the last of the five date bytes, 3b, is second 59. Those are 23
    // bytes, so the packet below with 22 is refused.
    std::vector<uint8_t> buy = Bytes("00000000" "0a000000" "0b000000" "ea07" "0c1f173b3b" "0d000000");
    CRecvPacket in(buy.data(), static_cast<uint32_t>(buy.size()));
    KJBuyAnswer answer{};
    ASSERT_TRUE(KJMoneyPackets::ReadBuy(in, &answer));
    EXPECT_EQ(answer.valueA, 10u);
    EXPECT_EQ(answer.valueB, 11u);
    EXPECT_EQ(answer.date.year, 2026);
    EXPECT_EQ(answer.date.second, 59);
    EXPECT_EQ(answer.valueC, 13u);
    CRecvPacket shortBuy(buy.data(), static_cast<uint32_t>(buy.size() - 1));
    EXPECT_FALSE(KJMoneyPackets::ReadBuy(shortBuy, &answer));

    std::vector<uint8_t> balance(KJMoneyPackets::kBalanceWireBytes);
    for (size_t i = 0; i < balance.size(); ++i) {
        // Numbers the bytes from 1, so each shows where it landed.
        balance[i] = static_cast<uint8_t>(i + 1);
    }
    CRecvPacket bin(balance.data(), static_cast<uint32_t>(balance.size()));
    _GET_BALANCE_ACK account{};
    // The second argument, 134, becomes the record's first byte and the wire bytes follow behind
    // it. Wire byte 0 holds 1 and lands at 1, wire byte 66 holds 67 and lands at 67, so a shift by
    // one would show.
    ASSERT_TRUE(KJMoneyPackets::ReadBalance(bin, 134, &account));
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&account);
    EXPECT_EQ(raw[0], 134);
    EXPECT_EQ(raw[1], 1);
    EXPECT_EQ(raw[67], 67);
    EXPECT_EQ(account.smsSubscribed, raw[offsetof(_GET_BALANCE_ACK, smsSubscribed)]);
    CRecvPacket shortBalance(balance.data(), static_cast<uint32_t>(balance.size() - 1));
    EXPECT_FALSE(KJMoneyPackets::ReadBalance(shortBalance, 0, &account));
}

TEST(KJMoneyPacketsTest, PaymentConfiguration) {
    uint8_t buf[256];
    CSendPacket out(buf, sizeof buf);
    // The words $MNO and $STP must come out of the reader as they went in; it only splits the four
    // texts and fills nothing in.
    out << uint32_t{30} << u"1065800" << u"monthly" << u"ABC" << u"BUY $MNO $STP;paid";
    CRecvPacket in(buf, out.GetSize());
    std::unique_ptr<_USER_PAYMENT_ACK> ack(KJMoneyPackets::ReadPaymentInfo(in));
    ASSERT_NE(ack, nullptr);
    EXPECT_EQ(ack->value, 30u);
    EXPECT_EQ(std::u16string(ack->serviceNumber), u"1065800");
    EXPECT_EQ(std::u16string(ack->text), u"monthly");
    EXPECT_EQ(std::u16string(ack->stepText), u"ABC");
    EXPECT_EQ(std::u16string(ack->config), u"BUY $MNO $STP;paid");
    // The configuration text is an array of its own that the caller frees. The unique_ptr frees
    // only the record, so this has to come before it goes out of scope.
    delete[] ack->config;

    // A service number longer than its field, or a text cut short, gives no record.
    CSendPacket longNumber(buf, sizeof buf);
    longNumber << uint32_t{30} << u"123456789012" << u"a" << u"b" << u"c";
    CRecvPacket bad(buf, longNumber.GetSize());
    EXPECT_EQ(KJMoneyPackets::ReadPaymentInfo(bad), nullptr);
    CSendPacket cut(buf, sizeof buf);
    cut << uint32_t{30} << u"1" << u"a" << u"b" << u"config";
    // Leaves out the last two bytes, one wide character, so only the fourth text is incomplete;
    // the whole record is still refused.
    CRecvPacket shortIn(buf, cut.GetSize() - 2);
    EXPECT_EQ(KJMoneyPackets::ReadPaymentInfo(shortIn), nullptr);
}

TEST(KJMoneyPacketsTest, UpdateChunk) {
    // Three two-byte values and three words make a head of 6 + 12 = 18 bytes, and the data aa bb
    // cc follows. Offset, length and remaining are those three words in order.
    std::vector<uint8_t> body = Bytes("010002000300" "05000000" "03000000" "00000000" "aabbcc");
    KJUpdateChunk chunk{};
    ASSERT_TRUE(KJMoneyPackets::ReadUpdate(body.data(), static_cast<uint32_t>(body.size()), &chunk));
    EXPECT_EQ(chunk.offset, 5u);
    EXPECT_EQ(chunk.length, 3u);
    EXPECT_EQ(chunk.remaining, 0u);
    EXPECT_EQ(chunk.data, body.data() + 18);
    // The stated length is checked against what is there: 18 + 3 = 21, but only 20 bytes are
    // given.
    EXPECT_FALSE(KJMoneyPackets::ReadUpdate(body.data(), static_cast<uint32_t>(body.size() - 1),
                                            &chunk));
}
