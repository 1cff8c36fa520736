// Every number the network side shares with the screens and the service: message ids of requests
// and answers, packet command numbers with the fixed request/reply pairs, request priorities,
// and the error codes an answer can carry. Constants only.
#pragma once

#include "core/INetEntry.h"
#include "core/KJMsgID.h"
#include "core/KJProcessValues.h"

#include <cstdint>

// Requests from the screens to the network side (KJCommTransaction::PostMsg).
constexpr uint32_t REQ_ACCOUNT = 0x4001;          // p1 LOGINKIND_
constexpr uint32_t REQ_LIST_BY_TYPE = 0x4002;     // p1 list type, p2 LISTSUB_
constexpr uint32_t REQ_COVER = 0x4003;            // p1 issue
constexpr uint32_t REQ_LOAD_BACK = 0x4005;        // p1 issue, p2 parameter
constexpr uint32_t REQ_BACK_SWITCH = 0x4006;      // p1 issue, p2 on
constexpr uint32_t REQ_STOP_FRONT = 0x4007;
constexpr uint32_t REQ_CONTINUE_SESSION = 0x4008;
constexpr uint32_t REQ_CLASS_LIST = 0x400A;       // p1 tab
constexpr uint32_t REQ_LIST_BY_CLASS = 0x400B;    // p1 class (title) id, p2 list kind
constexpr uint32_t REQ_SUBSCRIBE = 0x400C;        // answered by nothing
constexpr uint32_t REQ_UPDATE_CHECK = 0x400D;
constexpr uint32_t REQ_BALANCE = 0x4012;          // p1 1 always ask, 0 only when none is held
constexpr uint32_t REQ_XML_FILE = 0x4014;         // p1 name, p2 XMLREQ_ << 16
constexpr uint32_t REQ_FEES = 0x4015;             // p1 kind, p2 id
constexpr uint32_t REQ_BUY_MAG = 0x4017;          // p1 magazine id
constexpr uint32_t REQ_FEED_FILE = 0x4018;        // p1 address, p2 (XMLREQ_ << 16) + index
constexpr uint32_t REQ_MODIFY_USER = 0x4019;
constexpr uint32_t REQ_INDIVIDUATION = 0x401A;    // p1 issue
constexpr uint32_t REQ_MAG_PICS = 0x401B;         // p1 kind, p2 id
constexpr uint32_t REQ_NOMINATE_FRIEND = 0x401C;
constexpr uint32_t REQ_APPLY_VIP = 0x401D;
constexpr uint32_t REQ_CANCEL_VIP = 0x401E;       // p1 record
constexpr uint32_t REQ_PAY_BY_CARD = 0x401F;      // p1 record, copied when queued
constexpr uint32_t REQ_DELETE_MAG = 0x4020;       // p1 issue, p2 0 or the file's path
constexpr uint32_t REQ_MAG_COMPLETE = 0x4022;     // p1 issue
constexpr uint32_t REQ_NET_RETRY = 0x4080;
constexpr uint32_t REQ_NET_CANCEL = 0x4081;
constexpr uint32_t REQ_CLEAR_QUEUE = 0x4082;

// Requests inside the network side, from the logic handlers to the protocol.
constexpr uint32_t PREQ_REGISTER = 0x4A01;
constexpr uint32_t PREQ_LOGIN = 0x4A02;
constexpr uint32_t PREQ_CONTINUE_SESSION = 0x4A03;
constexpr uint32_t PREQ_GET_MAG_LIST = 0x4A04;
constexpr uint32_t PREQ_GET_MAG_PICS = 0x4A05;
constexpr uint32_t PREQ_GET_COVER = 0x4A06;
constexpr uint32_t PREQ_GET_MAG_CLASS = 0x4A07;
constexpr uint32_t PREQ_GET_LIST_BY_CLASS = 0x4A08;
constexpr uint32_t PREQ_CONNECT_BUSINESS = 0x4A09;
constexpr uint32_t PREQ_BUY_MAG = 0x4A10;
constexpr uint32_t PREQ_GET_BALANCE = 0x4A11;
constexpr uint32_t PREQ_MODIFY_USER = 0x4A12;
constexpr uint32_t PREQ_NOMINATE_FRIEND = 0x4A13;
constexpr uint32_t PREQ_GET_XML = 0x4A14;
constexpr uint32_t PREQ_GET_UPDATE = 0x4A15;
constexpr uint32_t PREQ_NO_REPLY = 0x4A16;
constexpr uint32_t PREQ_HEARTBEAT = 0x4A17;
constexpr uint32_t PREQ_GET_MAG_PRICE = 0x4A18;
constexpr uint32_t PREQ_APPLY_VIP = 0x4A19;
constexpr uint32_t PREQ_PAY_BY_CARD = 0x4A20;
constexpr uint32_t PREQ_CANCEL_VIP = 0x4A21;
constexpr uint32_t PREQ_GET_ALL_USER_ID = 0x4A22;
constexpr uint32_t PREQ_GET_MAG_INFO = 0x4A30;
constexpr uint32_t PREQ_GET_MAGAZINE = 0x4A31;
constexpr uint32_t PREQ_APPLY_SESSION = 0x4A32;
constexpr uint32_t PREQ_END_SESSION = 0x4A33;
constexpr uint32_t PREQ_GET_SEQ_PAGE = 0x4A34;    // has no server link: never sent
constexpr uint32_t PREQ_GET_PAGE_INDEX = 0x4A35;
constexpr uint32_t PREQ_GET_AD_PAGE = 0x4A36;
constexpr uint32_t PREQ_GET_AD_UPDATE_LIST = 0x4A37;
constexpr uint32_t PREQ_BEGIN_PAGES = 0x4A80;     // handled by the stream handler
constexpr uint32_t PREQ_SET_HOT_PAGE = 0x4A81;    // handled by the stream handler
constexpr uint32_t PREQ_GET_PAYMENT_INFO = 0x4A82;

// Answers inside the network side, from the protocol to the logic handlers. p1 KJ_WORD_FAILED
// means the request failed and the last network error tells why.
constexpr uint32_t PANS_REGISTER = 0x4C01;
constexpr uint32_t PANS_LOGIN = 0x4C02;
constexpr uint32_t PANS_CONTINUE_SESSION = 0x4C03;
constexpr uint32_t PANS_MAG_LIST = 0x4C04;
constexpr uint32_t PANS_MAG_PICS = 0x4C05;
constexpr uint32_t PANS_COVER = 0x4C06;
constexpr uint32_t PANS_MAG_CLASS = 0x4C07;
constexpr uint32_t PANS_LIST_BY_CLASS = 0x4C08;
constexpr uint32_t PANS_FEE_INFO = 0x4C09;
constexpr uint32_t PANS_BUY_MAG = 0x4C10;
constexpr uint32_t PANS_BALANCE = 0x4C11;
constexpr uint32_t PANS_MODIFY_USER = 0x4C12;
constexpr uint32_t PANS_NOMINATE_FRIEND = 0x4C13;
constexpr uint32_t PANS_XML = 0x4C14;
constexpr uint32_t PANS_UPDATE = 0x4C15;
constexpr uint32_t PANS_MAG_PRICE = 0x4C18;
constexpr uint32_t PANS_APPLY_VIP = 0x4C19;
constexpr uint32_t PANS_PAY_BY_CARD = 0x4C20;
constexpr uint32_t PANS_CANCEL_VIP = 0x4C21;
constexpr uint32_t PANS_ALL_USER_ID = 0x4C22;
constexpr uint32_t PANS_MAG_INFO = 0x4C30;
constexpr uint32_t PANS_MAGAZINE = 0x4C31;
constexpr uint32_t PANS_SESSION = 0x4C32;
constexpr uint32_t PANS_PAGE_INDEX = 0x4C34;
constexpr uint32_t PANS_PAYMENT_INFO = 0x4C35;
constexpr uint32_t PANS_AD_PAGE = 0x4C36;
constexpr uint32_t PANS_AD_UPDATE_LIST = 0x4C37;

// Answers to the screens, on the application queue.
constexpr uint32_t ANS_ERROR = 0x3001;            // p1 NETERR_ or PAYERR_, p2 the failed request
constexpr uint32_t ANS_REGISTERED = 0x3002;
constexpr uint32_t ANS_LOGGED_IN = 0x3003;
constexpr uint32_t ANS_LIST_PICS = 0x3005;        // p1 list type, p2 0x10 + LISTSUB_
constexpr uint32_t ANS_COVER = 0x3006;            // p1 issue
constexpr uint32_t ANS_PAGE_INDEX = 0x3008;       // p1 issue, p2 page count
constexpr uint32_t ANS_BACK_PROGRESS = 0x3009;    // p1 issue, p2 page
constexpr uint32_t ANS_FRONT_PROGRESS = 0x300A;   // p1 issue, p2 page
constexpr uint32_t ANS_BACK_DONE = 0x300B;        // p1 issue
constexpr uint32_t ANS_FRONT_DONE = 0x300C;       // p1 issue
constexpr uint32_t ANS_ADDED_TO_LIST = 0x300E;    // p1 0 added, 1 already queued, 2 complete
constexpr uint32_t ANS_SUBSCRIBE_RESULT = 0x300F; // never posted
constexpr uint32_t ANS_LIST = 0x3011;             // p1 list type, p2 LISTSUB_
constexpr uint32_t ANS_PAGE_ARRIVED = 0x3012;     // p1 issue, p2 hot page
constexpr uint32_t ANS_CLASS_LIST = 0x3014;       // p1 title id, p2 LISTSUB_ or 0
constexpr uint32_t ANS_BALANCE = 0x3017;
constexpr uint32_t ANS_FEES = 0x3019;             // screens wait for it; the network side never posts it
constexpr uint32_t ANS_INDIVIDUATION = 0x301A;    // p1 issue
constexpr uint32_t ANS_BUY_RESULT = 0x301B;       // p1 BUYRES_, p2 magazine id
constexpr uint32_t ANS_FEED_FILE = 0x301C;        // p1 XMLREQ_, p2 index
constexpr uint32_t ANS_READ_FAILED = 0x301D;      // p1 issue
constexpr uint32_t ANS_USER_MODIFIED = 0x301E;
constexpr uint32_t ANS_PRICE_PROMPT = 0x301F;     // p1 price, p2 issue
constexpr uint32_t ANS_FRIEND_NOMINATED = 0x3020;
constexpr uint32_t ANS_VIP_APPLIED = 0x3021;      // p1 the network error code of that moment
constexpr uint32_t ANS_VIP_CANCELLED = 0x3022;
constexpr uint32_t ANS_CARD_PAID = 0x3023;
constexpr uint32_t ANS_MAG_DELETED = 0x3025;
constexpr uint32_t ANS_USERS_FOUND = 0x3026;      // p1 1 found, 0 none
constexpr uint32_t ANS_BACK_STOPPED = 0x3027;     // p1 issue: a failure stopped the downloads
constexpr uint32_t ANS_NET_RETRY_OK = 0x3080;
constexpr uint32_t ANS_NET_FAILED = 0x3081;
constexpr uint32_t ANS_NET_CANCELLED = 0x3082;
constexpr uint32_t ANS_NET_UP = 0x3083;           // p1 link status
constexpr uint32_t ANS_NET_DOWN = 0x3084;         // p1 link status
constexpr uint32_t ANS_QUEUE_CLEARED = 0x3087;
constexpr uint32_t ANS_PAY_DONE = 0x3088;         // p1 the order's operation

// The SMS payment messages (PAYMSG_) are routed by the application singleton: core/KJMsgID.h.

// The request priorities (PRIO_), REQ_READ_MAG and REQ_WAKE are posted by the core runtime's page
// lists as well: core/KJMsgID.h.

// p1 of REQ_ACCOUNT: the LOGINKIND_ of the start-up's and screens' account calls, core/INetEntry.h.

// The purchase answer's result (p1 of ANS_BUY_RESULT).
constexpr uint8_t BUYRES_0 = 0;
constexpr uint8_t BUYRES_BOUGHT = 1;
constexpr uint8_t BUYRES_2 = 2;
constexpr uint8_t BUYRES_3 = 3;

// Kinds of feed and XML file requests (high half of p2).
constexpr uint32_t XMLREQ_DIRECTORY = 0;
constexpr uint32_t XMLREQ_CHANNEL = 1;
constexpr uint32_t XMLREQ_NEWS_LIST = 2;
constexpr uint32_t XMLREQ_ITEM = 3;
constexpr uint32_t XMLREQ_PICTURE = 4;
constexpr uint32_t XMLREQ_MSGLIST = 11;
constexpr uint32_t XMLREQ_SYSMSG = 12;

// Sub-kinds of a list (p2 of list requests and answers); the extra flag marks fees or pictures.
constexpr uint32_t LISTSUB_P = 1;
constexpr uint32_t LISTSUB_HOT = 2;
constexpr uint32_t LISTSUB_CLASS = 4;
constexpr uint32_t LISTSUB_EXTRA_FLAG = 0x10;

// Packet command numbers. Requests are odd; a reply's number comes from CMD_REPLY_PAIRS only.
constexpr uint16_t CMD_REGISTER = 0x8001;
constexpr uint16_t CMD_REGISTER_ACK = 0x8002;
constexpr uint16_t CMD_LOGIN = 0x8003;
constexpr uint16_t CMD_LOGIN_ACK = 0x8004;
constexpr uint16_t CMD_CONTINUE_SESSION = 0x8007;
constexpr uint16_t CMD_CONTINUE_SESSION_ACK = 0x8008;
constexpr uint16_t CMD_LOGOUT = 0x8009;
constexpr uint16_t CMD_GET_ALL_USER_ID = 0x8011;
constexpr uint16_t CMD_GET_ALL_USER_ID_ACK = 0x8012;
constexpr uint16_t CMD_GET_MAG_LIST = 0x8101;
constexpr uint16_t CMD_GET_MAG_LIST_ACK = 0x8102;
constexpr uint16_t CMD_GET_MAG_PICS = 0x8103;
constexpr uint16_t CMD_GET_MAG_PICS_ACK = 0x8104;
constexpr uint16_t CMD_SUBMIT_ACTION_RECORD = 0x8105;
constexpr uint16_t CMD_GET_MAG_CLASS = 0x810D;
constexpr uint16_t CMD_GET_MAG_CLASS_ACK = 0x810E;
constexpr uint16_t CMD_GET_MAG_NAME_BY_CLASS = 0x810F;
constexpr uint16_t CMD_GET_LIST_BY_CLASS = 0x8111;
constexpr uint16_t CMD_GET_LIST_BY_CLASS_ACK = 0x8112;
constexpr uint16_t CMD_GET_SYSTEM_MSG = 0x8113;
constexpr uint16_t CMD_GET_UPDATE = 0x8115;
constexpr uint16_t CMD_GET_UPDATE_ACK = 0x8116;
constexpr uint16_t CMD_GET_BALANCE = 0x8121;
constexpr uint16_t CMD_GET_BALANCE_ACK = 0x8122;
constexpr uint16_t CMD_GET_MAG_PRICE = 0x8125;
constexpr uint16_t CMD_GET_MAG_PRICE_ACK = 0x8126;
constexpr uint16_t CMD_BUY_MAG = 0x8129;
constexpr uint16_t CMD_BUY_MAG_ACK = 0x8130;
constexpr uint16_t CMD_MODIFY_USER = 0x8131;
constexpr uint16_t CMD_MODIFY_USER_ACK = 0x8132;
constexpr uint16_t CMD_NOMINATE_FRIEND = 0x8133;
constexpr uint16_t CMD_NOMINATE_FRIEND_ACK = 0x8134;
constexpr uint16_t CMD_GET_PAYMENT_INFO = 0x8143;
constexpr uint16_t CMD_GET_PAYMENT_INFO_ACK = 0x8144;
constexpr uint16_t CMD_APPLY_VIP = 0x8145;
constexpr uint16_t CMD_APPLY_VIP_ACK = 0x8146;
constexpr uint16_t CMD_PAY_BY_CARD = 0x8147;
constexpr uint16_t CMD_PAY_BY_CARD_ACK = 0x8148;
constexpr uint16_t CMD_CANCEL_VIP = 0x8149;
constexpr uint16_t CMD_CANCEL_VIP_ACK = 0x8150;
constexpr uint16_t CMD_GET_MAG_INFO = 0x8201;
constexpr uint16_t CMD_GET_MAG_INFO_ACK = 0x8202;
constexpr uint16_t CMD_GET_CATALOG_PAGE = 0x8203;
constexpr uint16_t CMD_GET_PAGE_BY_ID = 0x8205;
constexpr uint16_t CMD_GET_MAGAZINE = 0x8207;
constexpr uint16_t CMD_PUSH_MAGAZINE = 0x8208; // the server pushes the pages asked for
constexpr uint16_t CMD_STREAM_GET_MAG = 0x8209;
constexpr uint16_t CMD_APPLY_SESSION = 0x8211;
constexpr uint16_t CMD_APPLY_SESSION_ACK = 0x8212;
constexpr uint16_t CMD_END_SESSION = 0x8213; // no reply
constexpr uint16_t CMD_GET_PAGE_BY_SEQ = 0x8217;
constexpr uint16_t CMD_GET_PAGE_BY_SEQ_ACK = 0x8218;
constexpr uint16_t CMD_GET_PAGE_INDEX = 0x8219;
constexpr uint16_t CMD_GET_PAGE_INDEX_SE = 0x8221;
constexpr uint16_t CMD_GET_PAGE_INDEX_SE_ACK = 0x8222;
constexpr uint16_t CMD_GET_AD_PAGE = 0x8223;
constexpr uint16_t CMD_GET_AD_PAGE_ACK = 0x8224;
constexpr uint16_t CMD_GET_AD_UPDATE_LIST = 0x8225;
constexpr uint16_t CMD_GET_AD_UPDATE_LIST_ACK = 0x8226;
constexpr uint16_t CMD_HEARTBEAT = 0x9007;
constexpr uint16_t CMD_HEARTBEAT_ACK = 0x9008;

struct CMD_PAIR {
    uint16_t request;
    uint16_t reply;
};

// The replies the reader recognises, each with the request it answers.
constexpr CMD_PAIR CMD_REPLY_PAIRS[] = {
    {CMD_REGISTER, CMD_REGISTER_ACK},
    {CMD_LOGIN, CMD_LOGIN_ACK},
    {CMD_CONTINUE_SESSION, CMD_CONTINUE_SESSION_ACK},
    {CMD_GET_ALL_USER_ID, CMD_GET_ALL_USER_ID_ACK},
    {CMD_GET_MAG_LIST, CMD_GET_MAG_LIST_ACK},
    {CMD_GET_MAG_PICS, CMD_GET_MAG_PICS_ACK},
    {CMD_GET_MAG_CLASS, CMD_GET_MAG_CLASS_ACK},
    {CMD_GET_LIST_BY_CLASS, CMD_GET_LIST_BY_CLASS_ACK},
    {CMD_GET_UPDATE, CMD_GET_UPDATE_ACK},
    {CMD_GET_BALANCE, CMD_GET_BALANCE_ACK},
    {CMD_GET_MAG_PRICE, CMD_GET_MAG_PRICE_ACK},
    {CMD_BUY_MAG, CMD_BUY_MAG_ACK},
    {CMD_MODIFY_USER, CMD_MODIFY_USER_ACK},
    {CMD_NOMINATE_FRIEND, CMD_NOMINATE_FRIEND_ACK},
    {CMD_GET_PAYMENT_INFO, CMD_GET_PAYMENT_INFO_ACK},
    {CMD_APPLY_VIP, CMD_APPLY_VIP_ACK},
    {CMD_PAY_BY_CARD, CMD_PAY_BY_CARD_ACK},
    {CMD_CANCEL_VIP, CMD_CANCEL_VIP_ACK},
    {CMD_GET_MAG_INFO, CMD_GET_MAG_INFO_ACK},
    {CMD_GET_MAGAZINE, CMD_PUSH_MAGAZINE},
    {CMD_APPLY_SESSION, CMD_APPLY_SESSION_ACK},
    {CMD_GET_PAGE_BY_SEQ, CMD_GET_PAGE_BY_SEQ_ACK},
    {CMD_GET_PAGE_INDEX_SE, CMD_GET_PAGE_INDEX_SE_ACK},
    {CMD_GET_AD_PAGE, CMD_GET_AD_PAGE_ACK},
    {CMD_GET_AD_UPDATE_LIST, CMD_GET_AD_UPDATE_LIST_ACK},
    {CMD_HEARTBEAT, CMD_HEARTBEAT_ACK},
};

// The reply to a request command, 0 when none is recognised.
constexpr uint16_t CmdReplyOf(uint16_t request) {
    for (const CMD_PAIR& pair : CMD_REPLY_PAIRS) {
        if (pair.request == request) {
            return pair.reply;
        }
    }
    return 0;
}

// The request a reply command answers, 0 when the reply is not recognised.
constexpr uint16_t CmdRequestOf(uint16_t reply) {
    for (const CMD_PAIR& pair : CMD_REPLY_PAIRS) {
        if (pair.reply == reply) {
            return pair.request;
        }
    }
    return 0;
}

// Network error codes: the last network error and p1 of ANS_ERROR. 0-138 are the result byte
// of a reply; 240 and up are the reader's own (NETERR_CONNECTING lives with the value itself).
constexpr uint32_t NETERR_NONE = 0;
constexpr uint32_t NETERR_SRV_2 = 2;
constexpr uint32_t NETERR_SRV_3 = 3;
constexpr uint32_t NETERR_LOGIN_NO_USER_4 = 4;
constexpr uint32_t NETERR_LOGIN_NO_USER_5 = 5;
constexpr uint32_t NETERR_LOGIN_BAD_PASSWORD = 6;
constexpr uint32_t NETERR_SRV_7 = 7;
constexpr uint32_t NETERR_PUSH_END_8 = 8;
constexpr uint32_t NETERR_SESSION_LOST_9 = 9;
constexpr uint32_t NETERR_SRV_16 = 16;
constexpr uint32_t NETERR_SESSION_LOST_17 = 17;
constexpr uint32_t NETERR_ID_REJECTED = 20;
constexpr uint32_t NETERR_PUSH_END_32 = 32;
constexpr uint32_t NETERR_SRV_33 = 33;
constexpr uint32_t NETERR_SRV_128 = 128;
constexpr uint32_t NETERR_SRV_129 = 129;
constexpr uint32_t NETERR_SRV_130 = 130;
constexpr uint32_t NETERR_SRV_131 = 131; // the issue must be bought first
constexpr uint32_t NETERR_ALREADY_SUBSCRIBED = 134;
constexpr uint32_t NETERR_CARD_135 = 135;
constexpr uint32_t NETERR_CARD_136 = 136;
constexpr uint32_t NETERR_CARD_137 = 137;
constexpr uint32_t NETERR_CARD_138 = 138;
constexpr uint32_t NETERR_SEND_FAILED = 241;    // also an unknown result code
constexpr uint32_t NETERR_BAD_ADDRESS = 242;    // bad address or port
constexpr uint32_t NETERR_RECV_FAILED = 243;    // also a closed connection
constexpr uint32_t NETERR_CONNECT_FAILED = 244; // the account server is unreachable
constexpr uint32_t NETERR_HTTP_STATUS = 250;    // HTTP status other than 200
constexpr uint32_t NETERR_BAD_HEADER = 251;     // the reply is no packet
constexpr uint32_t NETERR_STORE_WRITE = 254;    // writing downloaded data failed

// Whether an error is a failure of the exchange itself (connection, transfer, form of the reply)
// rather than a refusal by the server.
constexpr bool NetErrorOnTheWay(uint32_t err) { return err >= NETERR_CONNECTING; }

// Payment error codes: p1 of ANS_ERROR with p2 PAYMSG_START.
constexpr uint32_t PAYERR_TIMEOUT = 144;
constexpr uint32_t PAYERR_SMS_FAILED = 145;
constexpr uint32_t PAYERR_REFUSED_1 = 146;
constexpr uint32_t PAYERR_REFUSED_2 = 147;
constexpr uint32_t PAYERR_NO_SERVICE_NUMBER = 148;
constexpr uint32_t PAYERR_NO_ACCOUNT = 149;
constexpr uint32_t PAYERR_BUSY_MONTHLY = 150;
constexpr uint32_t PAYERR_BUSY_TOPUP = 151;
constexpr uint32_t PAYERR_BUSY_CANCEL = 152;
constexpr uint32_t PAYERR_BAD_CONFIG = 255;
