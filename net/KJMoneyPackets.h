// The records of fees, purchases, account changes and payments, the plain bodies of their
// requests (before they are enciphered) and the checked readers of their answers behind the
// result byte. Stateless; the protocol calls it on the network worker.
#pragma once

#include "core/CRecvPacket.h"
#include "core/IPayService.h"
#include "core/KJFile.h"
#include "core/KJTypes.h"
#include "core/KJUserInfo.h"

#include <cstdint>
#include <vector>

// The fee of one title, as the fee list of the application singleton keeps it.
struct _MAG_FEE_INFO {
    uint32_t magId;
    uint32_t word4;
    uint32_t fee; // yuan in the upper bits, jiao in the low byte
    uint8_t bytes[3];
    uint32_t words[3];
};
static_assert(sizeof(_MAG_FEE_INFO) == 28, "a fee record is 28 bytes");

// A change of the user's data.
struct _USERINFO {
    char mobile[16];
    char password[32];
    kjchar nick[32];
};
static_assert(sizeof(_USERINFO) == 112, "the user change record is 112 bytes");

// A recommendation of the reader to a friend.
struct _NOMINATE {
    kjchar name[30];
    uint8_t count;
    char numbers[3][17];
};
static_assert(sizeof(_NOMINATE) == 112, "the recommendation record is 112 bytes");

// A top-up by prepaid card.
struct _PAYMENT_BY_CARD {
    uint32_t zero;
    char card[65];
    char password[17];
};
static_assert(sizeof(_PAYMENT_BY_CARD) == 88, "the card record is 88 bytes");

// The account values a purchase answer replaces.
struct KJBuyAnswer {
    uint32_t valueA;
    uint32_t valueB;
    _KJTIME date;
    uint32_t valueC;
};

// One piece of the update archive.
struct KJUpdateChunk {
    uint16_t values[3];
    uint32_t offset;
    uint32_t length;
    uint32_t remaining;
    const uint8_t* data; // length bytes inside the answer
};

class KJMoneyPackets {
public:
    // On the wire a fee record has no padding.
    static constexpr uint32_t kFeeWireBytes = 27;
    // The balance-form answers carry the account record's bytes after its result byte.
    static constexpr uint32_t kBalanceWireBytes = sizeof(_GET_BALANCE_ACK) - 1;
    static constexpr uint32_t kMaxNominateName = 25;
    static constexpr uint8_t kMaxNominateNumbers = 3;
    static constexpr uint16_t kUpdatePiece = 20480;

    // Each writes a plain body into out and returns its length (0 when it does not fit).
    static uint32_t MagPrice(uint8_t* out, uint32_t capacity, uint32_t userId,
                             const uint32_t* ids, uint8_t n);
    static uint32_t BuyMag(uint8_t* out, uint32_t capacity, uint32_t userId, uint32_t id);
    static uint32_t ModifyUser(uint8_t* out, uint32_t capacity, uint32_t userId,
                               const _USERINFO& info);
    static uint32_t NominateFriend(uint8_t* out, uint32_t capacity, uint32_t userId,
                                   const _NOMINATE& nominate);
    static uint32_t ApplyVIP(uint8_t* out, uint32_t capacity, uint32_t userId);
    static uint32_t CancelVIP(uint8_t* out, uint32_t capacity, uint32_t userId);
    static uint32_t PayByCard(uint8_t* out, uint32_t capacity, uint32_t userId,
                              const _PAYMENT_BY_CARD& card);
    static uint32_t PaymentInfo(uint8_t* out, uint32_t capacity, uint32_t userId,
                                const _USER_PAYMENT& order);
    static uint32_t UpdatePacket(uint8_t* out, uint32_t capacity, uint32_t userId,
                                 const uint16_t values[3], uint32_t partialLength);

    // The readers take the body behind the result byte; false (nothing filled) when it is cut
    // short or a text does not fit its field.
    // Records with magazine id 0 are dropped.
    static bool ReadFees(CRecvPacket& in, std::vector<_MAG_FEE_INFO>* fees);
    static bool ReadBuy(CRecvPacket& in, KJBuyAnswer* answer);
    // The whole account record, result byte first.
    static bool ReadBalance(CRecvPacket& in, uint8_t result, _GET_BALANCE_ACK* account);
    // A configuration record on the heap (the payment service's to delete), or null.
    static _USER_PAYMENT_ACK* ReadPaymentInfo(CRecvPacket& in);
    // The update answer's body behind the result byte; the chunk's data point into it.
    static bool ReadUpdate(const uint8_t* body, uint32_t length, KJUpdateChunk* chunk);
};
