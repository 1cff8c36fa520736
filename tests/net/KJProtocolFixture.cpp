/*
 * Drives a KJCommProtocol by hand over scripted transports. A test calls Make after the settings
 * are in place, sends requests through ProcessMessage, and queues an answer built from the head of
 * the last packet sent, which the next poll then picks up. LogIn runs that cycle once for the
 * account link, so later requests find a logged-in protocol.
 */
#include "tests/net/KJProtocolFixture.h"

#include "core/CSendPacket.h"
#include "core/KJFile.h"
#include "net/KJNetDef.h"
#include "net/KJXtSequence.h"

#include <gtest/gtest.h>

#include <cstring>

const uint8_t KJProtocolFixture::kSessionKey[16] = {'s', 'e', 's', 's', 'i', 'o', 'n', '-',
                                                     'k', 'e', 'y', '-', '0', '0', '0', '1'};

void KJProtocolFixture::SetUp() {
    KJProgramDirFixture::SetUp();
    KJXtSequence::SetClock(&KJFile::GetTime);
    WriteModuleFile("icon/ipconfig.ini", KJUtf16("CONIP: 127.0.0.2\r\nRSSIP: 127.0.0.4\r\n"));
    SetAccess(ACCESS_CMNET);
    SetIni([&](_zTTULVEINI& ini) { ini.netMode = NETMODE_NONE; });
}

void KJProtocolFixture::TearDown() {
    // The protocol goes first, while the clock and the program directory are still there.
    protocol.reset();
    KJXtSequence::SetClock(nullptr);
    KJProgramDirFixture::TearDown();
}

void KJProtocolFixture::SetAccess(uint8_t access) {
    SetIni([&](_zTTULVEINI& ini) { ini.accessPoint = access; });
    SetIni([&](_zTTULVEINI& ini) { ini.connectKind = 0; });
}

void KJProtocolFixture::Make() {
    protocol = std::make_unique<KJCommProtocol>(&factory);
    protocol->SetThreadTranslatePointer(&translate);
}

void KJProtocolFixture::Send(uint32_t id, uintptr_t p1, uintptr_t p2, uint32_t priority) {
    _zTMSG msg{id, p1, p2, priority};
    protocol->ProcessMessage(&msg);
}

KJScriptedLink* KJProtocolFixture::LinkOf(uint8_t link) {
    return static_cast<KJScriptedLink*>(protocol->Links().Transport(link));
}

void KJProtocolFixture::Answer(uint8_t link, uint16_t command, const std::string& body) {
    KJScriptedLink* t = LinkOf(link);
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->sent.empty());
    XT_HEAD sent = KJSentHead(t->sent.back());
    // The answer must be the reply paired with the last request. Its sequence and user id are
    // copied from that request so that the protocol can match them.
    ASSERT_EQ(CmdReplyOf(sent.command), command);
    t->replies.push_back({KJReplyPacket(command, sent.sequence, body, sent.userId)});
}

std::string KJProtocolFixture::LoginAnswer(uint32_t business, uint8_t updateFlag) {
    uint8_t buf[256] = {};
    CSendPacket p(buf, sizeof buf);
    p << uint8_t{0};
    p.WritePacket(kSessionKey, 16);
    p << uint64_t{business} << uint16_t{0} << updateFlag;
    kjchar empty[1] = {0};
    // Flag 2 writes 2 + 4 + 4 = 10 bytes and an empty string, flags 0 and 1 leave a gap of the
    // same 10 bytes before theirs, and a higher flag writes neither.
    if (updateFlag == 2) {
        p << uint16_t{300} << KJIp(127, 0, 0, 9) << uint32_t{0} << empty;
    } else if (updateFlag < 2) {
        p << KJGap{10} << empty;
    }
    kjchar nick[] = {'R', 'e', 'a', 'd', 'e', 'r', 0};
    p << nick << uint32_t{2};
    return std::string(reinterpret_cast<const char*>(buf), p.GetSize());
}

void KJProtocolFixture::LogIn() {
    protocol->SetUserData(LOGINKIND_LOGIN, kUser, "secret", nullptr);
    Send(PREQ_LOGIN);
    Answer(LINK_ACCOUNT, CMD_LOGIN_ACK, LoginAnswer(BusinessIp()));
    ASSERT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
    ASSERT_TRUE(protocol->IsLoggedIn());
    // Drops what the login posted, so a test sees just its own messages.
    translate.Take();
}
