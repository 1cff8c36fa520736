/*
 * Builds the plain bodies of the account requests in the caller's buffer and takes their replies
 * apart. Each writer appends its fields in wire order and then has Written compare the size
 * reached with the size computed from the same fields, so a body is either whole or reported as 0.
 * The readers consume the packet strictly in sequence, so an unwanted field must still be skipped
 * by its exact width.
 */
#include "net/KJAccountPackets.h"

#include "core/CSendPacket.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr uint32_t kUpdateGap = 10;
constexpr uint32_t kUpdateSkip = 4;

// Fits only when nothing was dropped: a dropped field would shift the body the server reads.
uint32_t Written(const CSendPacket& out, uint32_t expected) {
    return out.GetSize() == expected ? expected : 0;
}

// Two bytes ahead of the text plus its ending zero: "abc" counts 2 + 3 + 1 = 6, null counts 0.
uint32_t Str8Size(const char* s) { return s == nullptr ? 0 : 2 + static_cast<uint32_t>(strlen(s)) + 1; }

// A 16-bit string field into nick when it fits and ends in a zero unit; a longer one is skipped
// whole so that the fields behind it still line up.
template <size_t N> void ReadText16(CRecvPacket& in, kjchar (&nick)[N]) {
    uint16_t units = 0;
    in >> units;
    if (units == 0) {
        return;
    }
    // The count includes the ending zero; with N = 64, a count of 65 skips 130 bytes and leaves
    // nick unchanged.
    if (units > N) {
        in >> KJGap{2u * units};
        return;
    }
    kjchar text[N] = {};
    if (in.ReadPacket(text, 2u * units) == 2u * units && text[units - 1] == 0) {
        // Copies the zero-padded tail too, so nothing of a longer earlier nick remains.
        memcpy(nick, text, sizeof text);
    }
}

void SkipText16(CRecvPacket& in) {
    uint16_t units = 0;
    in >> units;
    in >> KJGap{2u * units};
}

} // namespace

uint32_t KJAccountPackets::Register(uint8_t* out, uint32_t capacity, const char* clientId,
                                    uint32_t clientType, const char* password, uint16_t channel) {
    CSendPacket p(out, capacity);
    p << clientId << clientType << password << channel;
    return Written(p, Str8Size(clientId) + 4 + Str8Size(password) + 2);
}

uint32_t KJAccountPackets::Login(uint8_t* out, uint32_t capacity, const KJLoginFields& f) {
    CSendPacket p(out, capacity);
    p << f.userId << f.channel << f.version;
    p.WritePacket(f.loginValue, kKeyBytes);
    p << f.screenClass << f.accessPoint << f.password << f.clientId;
    return Written(p, 4 + 2 + 2 + kKeyBytes + 1 + 1 + Str8Size(f.password) + Str8Size(f.clientId));
}

uint32_t KJAccountPackets::UserIdOnly(uint8_t* out, uint32_t capacity, uint32_t userId) {
    CSendPacket p(out, capacity);
    p << userId;
    return Written(p, 4);
}

uint32_t KJAccountPackets::GetAllUserID(uint8_t* out, uint32_t capacity, const char* clientId) {
    CSendPacket p(out, capacity);
    p << clientId;
    return Written(p, Str8Size(clientId));
}

uint32_t KJAccountPackets::Heartbeat(uint8_t* out, uint32_t capacity) {
    CSendPacket p(out, capacity);
    p << kHeartbeatEcho;
    return Written(p, 4);
}

void KJAccountPackets::ReadRegister(CRecvPacket& in, KJRegisterAnswer* a) {
    in >> a->userId;
    in.ReadPacket(a->loginValue, kKeyBytes);
    ReadText16(in, a->nick);
}

void KJAccountPackets::ReadLogin(CRecvPacket& in, KJLoginAnswer* a) {
    uint64_t business = 0;
    uint16_t unused = 0;
    in.ReadPacket(a->sessionKey, kKeyBytes);
    in >> business >> unused >> a->updateFlag;
    a->business = static_cast<uint32_t>(business);
    // Both branches pass over 10 bytes, here as 2 + 4 + 4, and then a text; with a higher flag the
    // nick follows at once. Without an offer, newVersion and updateServer stay as the caller set
    // them.
    if (a->updateFlag == kUpdateOffered) {
        in >> a->newVersion >> a->updateServer >> KJGap{kUpdateSkip};
        SkipText16(in);
    } else if (a->updateFlag < kUpdateOffered) {
        in >> KJGap{kUpdateGap};
        SkipText16(in);
    }
    ReadText16(in, a->nick);
    in >> a->accountMode;
}

uint8_t KJAccountPackets::ReadUserIds(CRecvPacket& in, uint32_t ids[kMaxUserIds]) {
    uint8_t n = 0;
    in >> n;
    for (uint32_t i = 0; i < n && i < kMaxUserIds; ++i) {
        in >> ids[i];
    }
    // Returns the stated count, not the stored one: for 12, eight ids are stored and 12 is
    // returned, so callers must bound their loops.
    return n;
}

bool KJAccountPackets::HeartbeatEchoed(const uint8_t* body, uint32_t length) {
    CRecvPacket in(body, length);
    uint32_t echo = 0;
    in >> echo;
    return echo == kHeartbeatEcho;
}
