/*
 * Checks the tables and ids of KJNetDef.h against one another. DecimalSuccessor rebuilds the
 * numbering rule on its own, and the first test holds it against CMD_REPLY_PAIRS row by row, so a
 * mistyped reply shows up as a mismatch. The second test covers the lookups in both directions,
 * including commands for which they give 0. The last one feeds the message ids into a set to find
 * duplicates.
 */
#include "net/KJNetDef.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// The service numbers a reply as the request plus one, a digit 9 carrying into the next hex
// digit as in decimal (0x8129 -> 0x8130, while 0x810D -> 0x810E).
uint16_t DecimalSuccessor(uint16_t command) {
    uint16_t out = command;
    // Works from the lowest hex digit up. A 9 is cleared and the carry moves on, while another
    // digit is raised by one and ends the loop: 0x8199 becomes 0x8190, then 0x8100, then 0x8200.
    for (int shift = 0; shift <= 12; shift += 4) {
        uint16_t digit = (out >> shift) & 0xF;
        out = static_cast<uint16_t>(out & ~(0xF << shift));
        if (digit != 9) {
            return static_cast<uint16_t>(out | ((digit + 1) << shift));
        }
    }
    // Reached when all four digits were 9, so 0x9999 wraps to 0.
    return out;
}
} // namespace

TEST(KJNetDef, EveryReplyPairFollowsTheServicesNumberingAndIsUnique) {
    std::set<uint16_t> requests;
    std::set<uint16_t> replies;
    for (const CMD_PAIR& pair : CMD_REPLY_PAIRS) {
        EXPECT_EQ(pair.request % 2, 1) << std::hex << pair.request;
        EXPECT_EQ(pair.reply, DecimalSuccessor(pair.request)) << std::hex << pair.request;
        EXPECT_TRUE(requests.insert(pair.request).second) << std::hex << pair.request;
        EXPECT_TRUE(replies.insert(pair.reply).second) << std::hex << pair.reply;
        // This looks at the requests of the rows up to here. A later row cannot clash either,
        // because requests are odd and the numbering rule turns an odd number into an even reply.
        EXPECT_EQ(requests.count(pair.reply), 0u) << std::hex << pair.reply;
    }
    EXPECT_EQ(CMD_REPLY_PAIRS[0].request, CMD_REGISTER);
}

TEST(KJNetDef, RepliesAreLookedUpNotComputed) {
    // Evaluated at compile time, so a lookup that is not constexpr, or one that just adds one,
    // stops the build. The 9 carries: 0x8129 is followed by 0x8130 and 0x8149 by 0x8150.
    static_assert(CmdReplyOf(CMD_BUY_MAG) == 0x8130, "not 0x812A");
    static_assert(CmdReplyOf(CMD_CANCEL_VIP) == 0x8150, "not 0x814A");
    EXPECT_EQ(CmdReplyOf(CMD_GET_MAGAZINE), CMD_PUSH_MAGAZINE);
    EXPECT_EQ(CmdReplyOf(CMD_HEARTBEAT), CMD_HEARTBEAT_ACK);
    EXPECT_EQ(CmdRequestOf(CMD_GET_BALANCE_ACK), CMD_GET_BALANCE);
    // Commands without a recognised reply.
    for (uint16_t command : {CMD_END_SESSION, CMD_LOGOUT, CMD_GET_SYSTEM_MSG, CMD_GET_PAGE_INDEX,
                             uint16_t{0x812A}, uint16_t{0}}) {
        // 0 means that no reply is known. 0x812A is what adding one to 0x8129 would give, and it
        // has to be unknown in both directions.
        EXPECT_EQ(CmdReplyOf(command), 0) << std::hex << command;
    }
    EXPECT_EQ(CmdRequestOf(0x812A), 0);
    EXPECT_EQ(CmdRequestOf(0x8114), 0);
}

TEST(KJNetDef, MessageIdsOfAllFamiliesAreDistinct) {
    const uint32_t ids[] = {
        REQ_ACCOUNT, REQ_LIST_BY_TYPE, REQ_COVER, REQ_READ_MAG, REQ_LOAD_BACK, REQ_BACK_SWITCH,
        REQ_STOP_FRONT, REQ_CONTINUE_SESSION, REQ_CLASS_LIST, REQ_LIST_BY_CLASS, REQ_SUBSCRIBE,
        REQ_UPDATE_CHECK, REQ_WAKE, REQ_BALANCE, REQ_XML_FILE, REQ_FEES, REQ_BUY_MAG,
        REQ_FEED_FILE, REQ_MODIFY_USER, REQ_INDIVIDUATION, REQ_MAG_PICS, REQ_NOMINATE_FRIEND,
        REQ_APPLY_VIP, REQ_CANCEL_VIP, REQ_PAY_BY_CARD, REQ_DELETE_MAG, REQ_MAG_COMPLETE,
        REQ_NET_RETRY, REQ_NET_CANCEL, REQ_CLEAR_QUEUE, PREQ_REGISTER, PREQ_LOGIN,
        PREQ_CONTINUE_SESSION, PREQ_GET_MAG_LIST, PREQ_GET_MAG_PICS, PREQ_GET_COVER,
        PREQ_GET_MAG_CLASS, PREQ_GET_LIST_BY_CLASS, PREQ_CONNECT_BUSINESS, PREQ_BUY_MAG,
        PREQ_GET_BALANCE, PREQ_MODIFY_USER, PREQ_NOMINATE_FRIEND, PREQ_GET_XML, PREQ_GET_UPDATE,
        PREQ_NO_REPLY, PREQ_HEARTBEAT, PREQ_GET_MAG_PRICE, PREQ_APPLY_VIP, PREQ_PAY_BY_CARD,
        PREQ_CANCEL_VIP, PREQ_GET_ALL_USER_ID, PREQ_GET_MAG_INFO, PREQ_GET_MAGAZINE,
        PREQ_APPLY_SESSION, PREQ_END_SESSION, PREQ_GET_SEQ_PAGE, PREQ_GET_PAGE_INDEX,
        PREQ_GET_AD_PAGE, PREQ_GET_AD_UPDATE_LIST, PREQ_BEGIN_PAGES, PREQ_SET_HOT_PAGE,
        PREQ_GET_PAYMENT_INFO, PANS_REGISTER, PANS_LOGIN, PANS_CONTINUE_SESSION, PANS_MAG_LIST,
        PANS_MAG_PICS, PANS_COVER, PANS_MAG_CLASS, PANS_LIST_BY_CLASS, PANS_FEE_INFO,
        PANS_BUY_MAG, PANS_BALANCE, PANS_MODIFY_USER, PANS_NOMINATE_FRIEND, PANS_XML, PANS_UPDATE,
        PANS_MAG_PRICE, PANS_APPLY_VIP, PANS_PAY_BY_CARD, PANS_CANCEL_VIP, PANS_ALL_USER_ID,
        PANS_MAG_INFO, PANS_MAGAZINE, PANS_SESSION, PANS_PAGE_INDEX, PANS_PAYMENT_INFO,
        PANS_AD_PAGE, PANS_AD_UPDATE_LIST, ANS_ERROR, ANS_REGISTERED, ANS_LOGGED_IN,
        ANS_LIST_PICS, ANS_COVER, ANS_PAGE_INDEX, ANS_BACK_PROGRESS, ANS_FRONT_PROGRESS,
        ANS_BACK_DONE, ANS_FRONT_DONE, ANS_ADDED_TO_LIST, ANS_SUBSCRIBE_RESULT, ANS_LIST,
        ANS_PAGE_ARRIVED, ANS_CLASS_LIST, ANS_BALANCE, ANS_FEES, ANS_INDIVIDUATION,
        ANS_BUY_RESULT, ANS_FEED_FILE, ANS_READ_FAILED, ANS_USER_MODIFIED, ANS_PRICE_PROMPT,
        ANS_FRIEND_NOMINATED, ANS_VIP_APPLIED, ANS_VIP_CANCELLED, ANS_CARD_PAID, ANS_MAG_DELETED,
        ANS_USERS_FOUND, ANS_BACK_STOPPED, ANS_NET_RETRY_OK, ANS_NET_FAILED, ANS_NET_CANCELLED, ANS_NET_UP,
        ANS_NET_DOWN, ANS_QUEUE_CLEARED, ANS_PAY_DONE, PAYMSG_START, PAYMSG_IGNORED,
        PAYMSG_CANCEL, PAYMSG_CONFIG, PAYMSG_END,
    };
    std::set<uint32_t> seen;
    for (uint32_t id : ids) {
        // insert reports false for a value already present, so a clash is printed at the second id
        // that uses it. An id added to the header is covered once it is also entered in the list
        // above.
        EXPECT_TRUE(seen.insert(id).second) << std::hex << id;
    }
}
