// The payment records that travel as p2 of PAYMSG_START (the order) and PAYMSG_CONFIG (the
// configuration): whoever takes a message owns its record, and one nobody takes is dropped here.
// Any thread; no state.
#pragma once

#include "core/IPayService.h"
#include "core/KJTypes.h"

class KJPayRecords {
public:
    // The record of msg when it is a message of that kind, else null.
    static KJPayOrder TakeOrder(const _zTMSG& msg);
    static KJPayConfig TakeConfig(const _zTMSG& msg);
    // Frees the record msg carries, if any: for messages that are dropped unhandled.
    static void Drop(const _zTMSG& msg);
};
