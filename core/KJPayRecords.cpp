/*
 * Turns a message's p2 into an owning pointer when the message id matches the record's kind.
 */
#include "core/KJPayRecords.h"

#include "core/KJMsgID.h"

void KJPayConfigDelete::operator()(_USER_PAYMENT_ACK* config) const {
    if (config != nullptr) {
        delete[] config->config;
        delete config;
    }
}

KJPayOrder KJPayRecords::TakeOrder(const _zTMSG& msg) {
    if (KJWord32(msg.id) != PAYMSG_START) {
        return nullptr;
    }
    return KJPayOrder(reinterpret_cast<_USER_PAYMENT*>(msg.p2));
}

KJPayConfig KJPayRecords::TakeConfig(const _zTMSG& msg) {
    if (KJWord32(msg.id) != PAYMSG_CONFIG) {
        return nullptr;
    }
    return KJPayConfig(reinterpret_cast<_USER_PAYMENT_ACK*>(msg.p2));
}

void KJPayRecords::Drop(const _zTMSG& msg) {
    // At most one call matches; the owner it returns is a discarded temporary, which frees the
    // record as the statement ends.
    TakeOrder(msg);
    TakeConfig(msg);
}
