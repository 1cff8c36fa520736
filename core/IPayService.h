// The SMS payment service as the application singleton reaches it: the payment messages and the
// clock tick. Set by the main window; lives for the process. The payment records passed in are
// owned by the service from then on.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>
#include <memory>

enum : uint8_t { PAYOP_SMS_MONTHLY = 1, PAYOP_SMS_TOPUP = 2, PAYOP_SMS_MONTHLY_CANCEL = 3 };

// The SMS payment order the top-up screen builds on the heap and posts as p2 of PAYMSG_START.
struct _USER_PAYMENT {
    uint32_t userId;
    uint16_t choice;   // 1 when the first row of the amount list is chosen, else 0
    uint8_t operation; // PAYOP_*
    uint8_t netMode;   // copy of the network-use mode (1 when online)
    kjchar text[12];
};
static_assert(sizeof(_USER_PAYMENT) == 32, "the payment order is 32 bytes");

// Built on the heap (new) by the network side from the payment-configuration answer, with the
// configuration text on the heap (new[]); the payment service deletes both.
struct _USER_PAYMENT_ACK {
    uint32_t value;          // written for "$MNO"
    kjchar serviceNumber[12]; // where the payment SMS goes and the only sender answers come from
    kjchar text[21];
    kjchar stepText[11];     // written for "$STP"
    kjchar* config;          // zero-terminated configuration text
};

// Frees a configuration with its text.
struct KJPayConfigDelete {
    void operator()(_USER_PAYMENT_ACK* config) const;
};
using KJPayOrder = std::unique_ptr<_USER_PAYMENT>;
using KJPayConfig = std::unique_ptr<_USER_PAYMENT_ACK, KJPayConfigDelete>;

class IPayService {
public:
    // Dispatcher thread.
    virtual void DoPayStart(KJPayOrder order) = 0;
    virtual void DoGetConfig(KJPayConfig config) = 0;
    virtual void Clear() = 0;
    // GUI thread, from the clock work.
    virtual void OnTimer() = 0;

protected:
    ~IPayService() = default;
};
