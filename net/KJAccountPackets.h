// Plain bodies of the account requests (before they are enciphered) and the fields of their
// replies behind the result byte. Stateless; the protocol calls it on the network worker.
#pragma once

#include "core/CRecvPacket.h"
#include "core/KJTypes.h"

#include <cstdint>

struct KJRegisterAnswer {
    uint32_t userId;
    uint8_t loginValue[16];
    kjchar nick[64];
};

struct KJLoginAnswer {
    uint8_t sessionKey[16];
    uint32_t business;
    uint8_t updateFlag;
    // Only with update flag 2.
    uint16_t newVersion;
    uint32_t updateServer;
    kjchar nick[64];
    uint32_t accountMode;
};

// What the login request carries besides the account data.
struct KJLoginFields {
    uint32_t userId;
    uint16_t channel;
    uint16_t version;
    const uint8_t* loginValue; // 16 bytes
    uint8_t screenClass;
    uint8_t accessPoint;
    const char* password;
    const char* clientId;
};

class KJAccountPackets {
public:
    static constexpr uint32_t kKeyBytes = 16;
    static constexpr uint32_t kMaxUserIds = 8;
    // The value the heartbeat sends and its reply must give back.
    static constexpr uint32_t kHeartbeatEcho = 0x4B4A4842u;
    static constexpr uint8_t kUpdateOffered = 2;

    // Each writes a plain body into out and returns its length (0 when it does not fit).
    static uint32_t Register(uint8_t* out, uint32_t capacity, const char* clientId,
                             uint32_t clientType, const char* password, uint16_t channel);
    static uint32_t Login(uint8_t* out, uint32_t capacity, const KJLoginFields& fields);
    static uint32_t UserIdOnly(uint8_t* out, uint32_t capacity, uint32_t userId);
    static uint32_t GetAllUserID(uint8_t* out, uint32_t capacity, const char* clientId);
    static uint32_t Heartbeat(uint8_t* out, uint32_t capacity);

    // Readers of the bodies behind the result byte; fields missing at the end read as 0.
    static void ReadRegister(CRecvPacket& in, KJRegisterAnswer* answer);
    static void ReadLogin(CRecvPacket& in, KJLoginAnswer* answer);
    // The count the reply states; at most kMaxUserIds ids go to ids.
    static uint8_t ReadUserIds(CRecvPacket& in, uint32_t ids[kMaxUserIds]);
    static bool HeartbeatEchoed(const uint8_t* body, uint32_t length);
};
