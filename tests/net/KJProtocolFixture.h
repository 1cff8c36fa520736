// A protocol on scripted transports in a fresh device root with a program directory whose
// address files name test servers (so nothing is looked up), a frozen clock and a capturing
// translate; with helpers to log in and to answer what was sent.
#pragma once

#include "core/KJGStatus.h"
#include "net/KJCommProtocol.h"
#include "tests/net/KJScriptedLinks.h"
#include "tests/support/KJFakeClock.h"
#include "tests/support/KJProgramDirFixture.h"

#include <cstdint>
#include <memory>
#include <string>

class KJProtocolFixture : public KJProgramDirFixture {
protected:
    static constexpr int64_t kStart = 1704067200000; // 2024-01-01 00:00:00 UTC
    static constexpr uint32_t kUser = 10001;
    static const uint8_t kSessionKey[16];

    void SetUp() override;
    void TearDown() override;

    // The settings record's access kind before Make (ACCESS_CMWAP or ACCESS_CMNET).
    void SetAccess(uint8_t access);
    void Make();
    void Send(uint32_t id, uintptr_t p1 = 0, uintptr_t p2 = 0, uint32_t priority = 3);
    // The scripted transport of a link in the current access kind, or null.
    KJScriptedLink* LinkOf(uint8_t link);
    // Queues a reply on link to its last sent request (same command pair and sequence).
    void Answer(uint8_t link, uint16_t command, const std::string& body);
    // Logs user kUser in: account data, the login request, its answer and one poll.
    void LogIn();
    static std::string LoginAnswer(uint32_t business, uint8_t updateFlag = 0);
    static std::string Hex(const char* text) { return KJHex(text); }

    static uint32_t ConnectionIp() { return KJIp(127, 0, 0, 2); }
    static uint32_t BusinessIp() { return KJIp(127, 0, 0, 3); }

    static _zTTULVEINI Ini() { return KJGStatus::GetInst()->GetTulveIni(); }
    template <typename Change> static void SetIni(Change&& change) {
        KJGStatus::GetInst()->ChangeTulveIni(change);
    }

    KJFakeClock clock{kStart};
    KJScriptedFactory factory;
    KJCapturingTranslate translate;
    std::unique_ptr<KJCommProtocol> protocol;
};
