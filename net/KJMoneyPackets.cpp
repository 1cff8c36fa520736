/*
 * Builds the plain request bodies for prices, purchases, account changes, payments and updates,
 * and takes the matching answers apart. A writer streams its values through CSendPacket, then
 * Written compares the packet's size with a length worked out separately, so a body is either
 * whole or reported as 0. Readers refuse short bodies, and their texts pass through ReadText16,
 * which checks count and terminator. CRecvPacket carries the read position, so the order of
 * extraction is the wire order.
 */
#include "net/KJMoneyPackets.h"

#include "core/CSendPacket.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {
// Fits only when nothing was dropped: a dropped field would shift the body the server reads.
uint32_t Written(const CSendPacket& out, uint32_t expected) {
    // With a capacity of 6, the 8-byte body of BuyMag cannot be complete, so the sizes differ and
    // the caller gets 0.
    return out.GetSize() == expected ? expected : 0;
}

// An 8-bit text of a fixed field, cut at the field's end.
std::string Field8(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Stops at the field's end when there is no terminator, so a completely filled field is still read
// within its bounds.
std::u16string Field16(const kjchar* text, size_t units) {
    size_t n = 0;
    while (n < units && text[n] != 0) {
        ++n;
    }
    return std::u16string(text, n);
}

// A text counts as a 2-byte length, its characters and a terminator: "abc" takes 2 + 3 + 1 = 6
// bytes. This must match what CSendPacket writes, or Written turns the whole body into 0.
uint32_t Str8Size(const std::string& s) { return 2 + static_cast<uint32_t>(s.size()) + 1; }
uint32_t Str16Size(const std::u16string& s) { return 2 + 2 * (static_cast<uint32_t>(s.size()) + 1); }

// A 16-bit string (unit count with its terminator, then the units) into a heap text.
std::unique_ptr<kjchar[]> ReadText16(CRecvPacket& in, uint32_t maxUnits, uint16_t* unitsOut) {
    if (in.Left() < 2) {
        return nullptr;
    }
    uint16_t units = 0;
    in >> units;
    // A zero count is refused because the terminator check below reads text[units - 1]. The bytes
    // are checked before the allocation: a count of 10 needs 20 bytes left.
    if (units == 0 || units > maxUnits || 2u * units > in.Left()) {
        return nullptr;
    }
    std::unique_ptr<kjchar[]> text(new (std::nothrow) kjchar[units]);
    if (!text) {
        return nullptr;
    }
    for (uint16_t i = 0; i < units; ++i) {
        uint16_t unit = 0;
        in >> unit;
        text[i] = static_cast<kjchar>(unit);
    }
    if (text[units - 1] != 0) {
        return nullptr;
    }
    *unitsOut = units;
    return text;
}

// N limits the count including the terminator, so the copy cannot run past the field, and a failed
// read leaves the field untouched.
template <size_t N> bool ReadField16(CRecvPacket& in, kjchar (&field)[N]) {
    uint16_t units = 0;
    std::unique_ptr<kjchar[]> text = ReadText16(in, N, &units);
    if (!text) {
        return false;
    }
    memset(field, 0, sizeof field);
    memcpy(field, text.get(), 2u * units);
    return true;
}

void ReadTime(CRecvPacket& in, _KJTIME& t) {
    uint16_t year = 0;
    in >> year >> t.month >> t.day >> t.hour >> t.minute >> t.second;
    t.year = year;
}
} // namespace

uint32_t KJMoneyPackets::MagPrice(uint8_t* out, uint32_t capacity, uint32_t userId,
                                  const uint32_t* ids, uint8_t n) {
    if (n == 0 || ids == nullptr) {
        return 0;
    }
    CSendPacket p(out, capacity);
    p << userId << uint8_t{0} << n;
    for (uint8_t i = 0; i < n; ++i) {
        p << ids[i];
    }
    // Three ids give 4 + 2 + 12 = 18 bytes.
    return Written(p, 4 + 2 + 4u * n);
}

uint32_t KJMoneyPackets::BuyMag(uint8_t* out, uint32_t capacity, uint32_t userId, uint32_t id) {
    CSendPacket p(out, capacity);
    p << userId << id;
    return Written(p, 8);
}

uint32_t KJMoneyPackets::ModifyUser(uint8_t* out, uint32_t capacity, uint32_t userId,
                                    const _USERINFO& info) {
    std::string mobile = Field8(info.mobile, sizeof info.mobile);
    std::string password = Field8(info.password, sizeof info.password);
    std::u16string nick = Field16(info.nick, sizeof info.nick / sizeof info.nick[0]);
    CSendPacket p(out, capacity);
    p << userId << mobile.c_str() << password.c_str() << nick.c_str();
    return Written(p, 4 + Str8Size(mobile) + Str8Size(password) + Str16Size(nick));
}

uint32_t KJMoneyPackets::NominateFriend(uint8_t* out, uint32_t capacity, uint32_t userId,
                                        const _NOMINATE& nominate) {
    std::u16string name = Field16(nominate.name, sizeof nominate.name / sizeof nominate.name[0]);
    uint8_t n = nominate.count < kMaxNominateNumbers ? nominate.count : kMaxNominateNumbers;
    CSendPacket p(out, capacity);
    p << userId << name.c_str() << nominate.count;
    uint32_t expected = 4 + Str16Size(name) + 1;
    for (uint8_t i = 0; i < n; ++i) {
        std::string number = Field8(nominate.numbers[i], sizeof nominate.numbers[i]);
        p << number.c_str();
        expected += Str8Size(number);
    }
    return Written(p, expected);
}

uint32_t KJMoneyPackets::ApplyVIP(uint8_t* out, uint32_t capacity, uint32_t userId) {
    CSendPacket p(out, capacity);
    // The literals' types set the wire widths: two 4-byte values behind the user id make 12 bytes,
    // while CancelVIP sends three 2-byte values for 10.
    p << userId << uint32_t{5} << uint32_t{1};
    return Written(p, 12);
}

uint32_t KJMoneyPackets::CancelVIP(uint8_t* out, uint32_t capacity, uint32_t userId) {
    CSendPacket p(out, capacity);
    p << userId << uint16_t{5} << uint16_t{1} << uint16_t{1};
    return Written(p, 10);
}

uint32_t KJMoneyPackets::PayByCard(uint8_t* out, uint32_t capacity, uint32_t userId,
                                   const _PAYMENT_BY_CARD& card) {
    std::string number = Field8(card.card, sizeof card.card);
    std::string password = Field8(card.password, sizeof card.password);
    CSendPacket p(out, capacity);
    p << userId << number.c_str() << password.c_str();
    return Written(p, 4 + Str8Size(number) + Str8Size(password));
}

uint32_t KJMoneyPackets::PaymentInfo(uint8_t* out, uint32_t capacity, uint32_t userId,
                                     const _USER_PAYMENT& order) {
    std::u16string text = Field16(order.text, sizeof order.text / sizeof order.text[0]);
    CSendPacket p(out, capacity);
    p << userId << order.choice << order.operation << order.netMode << text.c_str();
    return Written(p, 4 + 2 + 1 + 1 + Str16Size(text));
}

uint32_t KJMoneyPackets::UpdatePacket(uint8_t* out, uint32_t capacity, uint32_t userId,
                                      const uint16_t values[3], uint32_t partialLength) {
    CSendPacket p(out, capacity);
    // The piece size and the closing zero take 2 bytes each, the last 4 of the 18.
    p << userId << values[0] << values[1] << values[2] << partialLength << kUpdatePiece
      << uint16_t{0};
    return Written(p, 4 + 6 + 4 + 4);
}

bool KJMoneyPackets::ReadFees(CRecvPacket& in, std::vector<_MAG_FEE_INFO>* fees) {
    if (in.Left() < 2) {
        return false;
    }
    uint8_t ignored = 0;
    uint8_t n = 0;
    in >> ignored >> n;
    // Checked for the whole list up front, so a cut answer adds no records: n = 2 needs 54 bytes.
    // Fields are extracted singly because the 28-byte struct holds a padding byte the wire lacks.
    if (in.Left() < kFeeWireBytes * n) {
        return false;
    }
    for (uint8_t i = 0; i < n; ++i) {
        _MAG_FEE_INFO fee{};
        in >> fee.magId >> fee.word4 >> fee.fee >> fee.bytes[0] >> fee.bytes[1] >> fee.bytes[2] >>
            fee.words[0] >> fee.words[1] >> fee.words[2];
        if (fee.magId != 0) {
            fees->push_back(fee);
        }
    }
    return true;
}

bool KJMoneyPackets::ReadBuy(CRecvPacket& in, KJBuyAnswer* answer) {
    // 23 bytes: three values, seven for the date and one more value. The first value is read only
    // to move past it.
    if (in.Left() < 4 + 4 + 4 + 7 + 4) {
        return false;
    }
    uint32_t ignored = 0;
    in >> ignored >> answer->valueA >> answer->valueB;
    ReadTime(in, answer->date);
    in >> answer->valueC;
    return true;
}

bool KJMoneyPackets::ReadBalance(CRecvPacket& in, uint8_t result, _GET_BALANCE_ACK* account) {
    // Filled locally so that a short answer leaves the account unchanged. The wire bytes start at
    // index 1 because index 0 takes the result byte.
    uint8_t bytes[sizeof(_GET_BALANCE_ACK)] = {};
    if (in.ReadPacket(bytes + 1, kBalanceWireBytes) != kBalanceWireBytes) {
        return false;
    }
    bytes[0] = result;
    memcpy(account, bytes, sizeof bytes);
    return true;
}

_USER_PAYMENT_ACK* KJMoneyPackets::ReadPaymentInfo(CRecvPacket& in) {
    std::unique_ptr<_USER_PAYMENT_ACK> ack(new (std::nothrow) _USER_PAYMENT_ACK{});
    if (!ack || in.Left() < 4) {
        return nullptr;
    }
    in >> ack->value;
    if (!ReadField16(in, ack->serviceNumber) || !ReadField16(in, ack->text) ||
        !ReadField16(in, ack->stepText)) {
        return nullptr;
    }
    uint16_t units = 0;
    // No fixed field holds this text, so the limit is the largest 16-bit count and the bytes left
    // decide.
    std::unique_ptr<kjchar[]> config = ReadText16(in, 0xFFFF, &units);
    if (!config) {
        return nullptr;
    }
    // Ownership is given up only after every text was read; on the earlier returns the smart
    // pointers free the record.
    ack->config = config.release();
    return ack.release();
}

bool KJMoneyPackets::ReadUpdate(const uint8_t* body, uint32_t length, KJUpdateChunk* chunk) {
    CRecvPacket in(body, length);
    if (in.Left() < 6 + 12) {
        return false;
    }
    in >> chunk->values[0] >> chunk->values[1] >> chunk->values[2] >> chunk->offset >>
        chunk->length >> chunk->remaining;
    if (chunk->length > in.Left()) {
        return false;
    }
    // Left now counts what follows the 18-byte header: a length of 118 leaves 100, so the data
    // start at body + 18.
    chunk->data = body + (length - in.Left());
    return true;
}
