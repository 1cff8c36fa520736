/*
 * Checks which address and transport KJServerLinks chooses, and in what order it tries them. A
 * test writes the address files and access settings, builds the object with Make, and calls
 * ConnectServ against the scripted factory. The factory's accept decides which tries succeed,
 * while its attempts and lookups lists record the path taken. Expected addresses are loopback
 * ones, so each source can be told apart by its last number.
 */
#include "core/KJGStatus.h"
#include "core/KJProcessValues.h"
#include "net/KJNetConfig.h"
#include "net/KJNetDef.h"
#include "net/KJServerLinks.h"
#include "net/KJWaitLists.h"
#include "tests/net/KJScriptedLinks.h"
#include "tests/support/KJProgramDirFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Packs two addresses into the eight bytes of defaultip.dat: the connection server first, the feed
// server second.
std::string Words(uint32_t a, uint32_t b) {
    std::string out(8, '\0');
    memcpy(&out[0], &a, 4);
    memcpy(&out[4], &b, 4);
    return out;
}

class Links : public KJProgramDirFixture {
protected:
    void SetUp() override {
        KJProgramDirFixture::SetUp();
        Access(ACCESS_CMNET);
    }
    // Leaving out connectKind sets it back to 0, so a plain Access call also clears an override
    // made earlier.
    void Access(uint8_t access, uint8_t connectKind = 0) {
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) { ini.accessPoint = access; });
        KJGStatus::GetInst()->ChangeTulveIni(
            [&](_zTTULVEINI& ini) { ini.connectKind = connectKind; });
    }
    void IpConfig(const std::string& text) { WriteModuleFile("icon/ipconfig.ini", KJUtf16(text)); }
    // Replaces the object of an earlier call, so references from that call become invalid. The
    // factory lives on, and its attempts and lookups keep growing unless a test clears them.
    KJServerLinks& Make() {
        links = std::make_unique<KJServerLinks>(&factory, &waits);
        return *links;
    }
    void RefuseAll() {
        factory.accept = [](bool, uint32_t, uint16_t) { return false; };
    }

    // The factory and the wait lists stand before links because members are destroyed in reverse
    // order, and links holds pointers to both.
    KJScriptedFactory factory;
    KJWaitLists waits;
    std::unique_ptr<KJServerLinks> links;
};

TEST_F(Links, GatewayFileGivesTheProxyOnlyWhenAddressAndPortAreUsable) {
    struct Case {
        const char* file; // null: no file
        uint32_t proxy;
        uint16_t port;
    };
    const uint32_t builtIn = KJIp(127, 0, 0, 1);
    // The row without a file must come first, since the loop never removes a file it wrote. A bad
    // row falls back to the built-in address and port together, even when one half is fine:
    // "1.2.3:8080" does not keep port 8080. The four-digit part "0009" and the six-digit port are
    // refused for their form, while a missing line end is accepted.
    const Case cases[] = {
        {nullptr, builtIn, 80},
        {"GATEWAY: 1.2.3:8080\r\n", builtIn, 80},
        {"GATEWAY: 127.0.0.9:8080\r\n", KJIp(127, 0, 0, 9), 8080},
        {"GATEWAY: 127.0.0.9:8080", KJIp(127, 0, 0, 9), 8080},
        {"GATEWAY: 127.0.0.9:123456\r\n", builtIn, 80},
        {"GATEWAY: 127.000.000.0009:80\r\n", builtIn, 80},
        {"GATEWAY: 127.0.0.9\r\n", builtIn, 80},
        {"PROXY: 127.0.0.9:8080\r\n", builtIn, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file == nullptr ? "none" : c.file);
        if (c.file != nullptr) {
            WriteModuleFile("icon/gateway.ini", KJUtf16(c.file));
        }
        KJServerLinks& l = Make();
        EXPECT_EQ(l.ProxyAddress(), c.proxy);
        EXPECT_EQ(l.ProxyPort(), c.port);
    }
}

TEST_F(Links, OnlyAConnectionServerMeansTestServersWithoutLookupOrFeed) {
    IpConfig("CONIP: 127.0.0.2\r\n");
    WriteModuleFile("icon/defaultip.dat", Words(KJIp(127, 0, 0, 7), KJIp(127, 0, 0, 8)));
    RefuseAll();
    KJServerLinks& l = Make();
    EXPECT_TRUE(l.HasTestServers());
    EXPECT_EQ(l.ConnectServ(LINK_ACCOUNT), 0);
    EXPECT_EQ(GetNetError(), NETERR_SEND_FAILED);
    // The direct try, the proxy, then the direct try again. The last one is made because an
    // address is known, and failing it leaves NETERR_SEND_FAILED.
    EXPECT_EQ(factory.attempts, (std::vector<std::string>{"tcp 127.0.0.2:8082", "http 127.0.0.1:80",
                                                          "tcp 127.0.0.2:8082"}));
    EXPECT_TRUE(factory.lookups.empty());
    EXPECT_EQ(l.ConnectionAddress(), KJIp(127, 0, 0, 2));
    EXPECT_EQ(l.FeedAddress(), 0u);
}

TEST_F(Links, IpConfigFeedLineIsReadOnlyBehindAConnectionServer) {
    struct Case {
        const char* text;
        uint32_t connection;
        uint32_t feed;
    };
    // The feed line counts only after a valid connection line, so "1.2.3" there voids both. The
    // connection line needs its line end, as the last row shows, but the feed line may end the
    // file without one.
    const Case cases[] = {
        {"CONIP: 127.0.0.2\r\nRSSIP: 127.0.0.4\r\n", KJIp(127, 0, 0, 2), KJIp(127, 0, 0, 4)},
        {"CONIP: 127.0.0.2\r\nRSSIP: 127.0.0.4", KJIp(127, 0, 0, 2), KJIp(127, 0, 0, 4)},
        {"RSSIP: 127.0.0.4\r\n", 0, 0},
        {"CONIP: 1.2.3\r\nRSSIP: 127.0.0.4\r\n", 0, 0},
        {"CONIP: 127.0.0.2", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        IpConfig(c.text);
        KJServerLinks& l = Make();
        EXPECT_EQ(l.ConnectionAddress(), c.connection);
        EXPECT_EQ(l.FeedAddress(), c.feed);
        EXPECT_EQ(l.HasTestServers(), c.connection != 0);
    }
}

TEST_F(Links, DefaultIpFileIsTakenOnlyAtExactlyEightBytes) {
    WriteModuleFile("icon/defaultip.dat", Words(KJIp(127, 0, 0, 7), KJIp(127, 0, 0, 8)));
    KJServerLinks& l = Make();
    EXPECT_EQ(l.GetDefaultServIP(), 1);
    EXPECT_EQ(l.ConnectionAddress(), KJIp(127, 0, 0, 7));
    EXPECT_EQ(l.FeedAddress(), KJIp(127, 0, 0, 8));

    // Seven bytes cut off the end of the second address, and nine add a stray "x". Either size
    // makes the whole file count as absent, including the first address, which would still be
    // readable.
    for (size_t size : {7u, 9u}) {
        SCOPED_TRACE(size);
        std::string bytes = Words(KJIp(127, 0, 0, 7), KJIp(127, 0, 0, 8)) + "x";
        WriteModuleFile("icon/defaultip.dat", bytes.substr(0, size));
        factory.lookups.clear();
        KJServerLinks& other = Make();
        EXPECT_EQ(other.GetDefaultServIP(), 0);
        other.ConnectServ(LINK_ACCOUNT);
        // The look-up answers 0 here, and the feed host is not asked for after that. When the
        // connection host is found, both are asked, as the next test shows.
        EXPECT_EQ(factory.lookups, std::vector<std::string>{KJNetConfig::ConnectionHost()});
        EXPECT_EQ(other.ConnectionAddress(), 0u);
    }
}

TEST_F(Links, FoundHostsAreCachedInTheDefaultIpFile) {
    factory.lookupAnswer = KJIp(127, 0, 0, 5);
    KJServerLinks& l = Make();
    EXPECT_EQ(l.ConnectServ(LINK_ACCOUNT), 1);
    EXPECT_EQ(factory.lookups, (std::vector<std::string>{KJNetConfig::ConnectionHost(),
                                                         KJNetConfig::FeedHost()}));
    EXPECT_EQ(factory.attempts, std::vector<std::string>{"tcp 127.0.0.5:8082"});
    // One scripted answer serves both names, so the same address appears in both halves of the
    // file.
    EXPECT_EQ(KJReadFile(ModuleDir() + "/icon/defaultip.dat"),
              Words(KJIp(127, 0, 0, 5), KJIp(127, 0, 0, 5)));
}

TEST_F(Links, DirectFirstFallsBackToTheProxyThenLooksUpOnceMore) {
    RefuseAll();
    KJServerLinks& l = Make();
    // Asking for the business link first still goes to port 8082, that of the connection server.
    // The two look-ups are the one before the first try and the one after the proxy has failed.
    EXPECT_EQ(l.ConnectServ(LINK_BUSINESS), 0);
    // No address from anywhere: the last look-up finds nothing and no last attempt is made.
    EXPECT_EQ(factory.attempts,
              (std::vector<std::string>{"tcp 0.0.0.0:8082", "http 127.0.0.1:80"}));
    EXPECT_EQ(factory.lookups.size(), 2u);
    EXPECT_EQ(GetNetError(), NETERR_CONNECTING);

    factory.attempts.clear();
    factory.lookupAnswer = KJIp(127, 0, 0, 5);
    // Only HTTP connects succeed now, so a result of 1 proves that the proxy was used, and
    // IsDirect turns false with it.
    factory.accept = [](bool http, uint32_t, uint16_t) { return http; };
    EXPECT_EQ(l.ConnectServ(LINK_ACCOUNT), 1);
    EXPECT_FALSE(l.IsDirect());
    EXPECT_FALSE(l.IsFirstConnection());
}

TEST_F(Links, WapFirstFallsBackToDirectAndStaysThere) {
    IpConfig("CONIP: 127.0.0.2\r\n");
    Access(ACCESS_CMWAP);
    factory.accept = [](bool http, uint32_t, uint16_t) { return !http; };
    KJServerLinks& l = Make();
    EXPECT_EQ(l.ConnectServ(LINK_ACCOUNT), 1);
    EXPECT_TRUE(l.IsDirect());
    EXPECT_EQ(factory.attempts,
              (std::vector<std::string>{"http 127.0.0.1:80", "tcp 127.0.0.2:8082"}));
    // Setting WAP access again does not bring the proxy back: after the earlier fallback the
    // business link goes directly to its own address and port 8083.
    Access(ACCESS_CMWAP);
    l.SetBusinessAddress(KJIp(127, 0, 0, 3));
    EXPECT_EQ(l.ConnectServ(LINK_BUSINESS), 1);
    EXPECT_EQ(factory.attempts.back(), "tcp 127.0.0.3:8083");
    EXPECT_FALSE(l.Transport(LINK_BUSINESS)->IsHttp());
}

TEST_F(Links, WapModeReachesEveryLinkThroughTheProxy) {
    WriteModuleFile("icon/gateway.ini", KJUtf16("GATEWAY: 127.0.0.9:8080\r\n"));
    Access(ACCESS_CMWAP);
    KJServerLinks& l = Make();
    EXPECT_EQ(l.ConnectServ(LINK_ACCOUNT), 1);
    EXPECT_EQ(l.ConnectServ(LINK_BUSINESS), 1);
    EXPECT_EQ(l.ConnectServ(LINK_BUSINESS), 1);
    // Three calls make two attempts, because the second business call reuses the connected link.
    // Both attempts name the gateway, and the business link works without a business address,
    // which a direct link cannot do.
    EXPECT_EQ(factory.attempts, (std::vector<std::string>{"http 127.0.0.9:8080",
                                                          "http 127.0.0.9:8080"}));
    EXPECT_TRUE(l.Transport(LINK_BUSINESS)->IsHttp());
    EXPECT_EQ(l.ForPort(8083), l.Transport(LINK_BUSINESS));
    EXPECT_EQ(l.ForPort(8081), nullptr);
}

TEST_F(Links, ConnectKindOverridesTheAccessPoint) {
    IpConfig("CONIP: 127.0.0.2\r\n");
    // With connect kind 4 the first try is a direct one, although the access point alone would
    // choose the proxy.
    Access(ACCESS_CMWAP, 4);
    KJServerLinks& l = Make();
    EXPECT_EQ(l.ConnectServ(LINK_ACCOUNT), 1);
    EXPECT_EQ(factory.attempts, std::vector<std::string>{"tcp 127.0.0.2:8082"});
}

TEST_F(Links, ConnectedLinkIsReusedUntilItsAddressChanges) {
    IpConfig("CONIP: 127.0.0.2\r\n");
    KJServerLinks& l = Make();
    l.ConnectServ(LINK_ACCOUNT);
    EXPECT_EQ(l.ConnectServ(LINK_BUSINESS), 0) << "no business address yet";
    l.SetBusinessAddress(KJIp(127, 0, 0, 3));
    EXPECT_EQ(l.ConnectServ(LINK_BUSINESS), 1);
    IServerLink* business = l.Transport(LINK_BUSINESS);
    EXPECT_EQ(l.ConnectServ(LINK_BUSINESS), 1);
    // A new address makes the next ConnectServ dial again, although the link is still connected.
    // That gives the third attempt; the repeated call before it added none.
    l.Redirect(1, KJIp(127, 0, 0, 6));
    EXPECT_EQ(l.ConnectServ(LINK_BUSINESS), 1);
    EXPECT_EQ(l.Transport(LINK_BUSINESS), business) << "the same transport reconnects";
    EXPECT_EQ(factory.attempts, (std::vector<std::string>{"tcp 127.0.0.2:8082",
                                                          "tcp 127.0.0.3:8083",
                                                          "tcp 127.0.0.6:8083"}));
    l.DisConnectServ(LINK_BUSINESS);
    EXPECT_EQ(l.Transport(LINK_BUSINESS), nullptr);
    EXPECT_EQ(l.ConnectServ(0), 0);
    EXPECT_EQ(l.ConnectServ(6), 0);
}

int g_lookupIssue = 0;

int FindIssue(uint32_t issueId, uint32_t* ip) {
    g_lookupIssue = static_cast<int>(issueId);
    // Only issue 42 has a server. For others ip stays untouched, and the recorded id shows that
    // the look-up was really asked.
    if (issueId != 42) {
        return 0;
    }
    *ip = KJIp(127, 0, 0, 42);
    return 1;
}

TEST_F(Links, MediaServerOfAnIssueFallsBackToTheBusinessServer) {
    KJServerLinks& l = Make();
    EXPECT_EQ(l.SetMediaSrvIP(42), 0) << "nobody to ask yet";
    EXPECT_EQ(l.MediaAddress(), 0u);
    l.SetMediaLookup(&FindIssue);
    EXPECT_EQ(l.SetMediaSrvIP(42), 1);
    EXPECT_EQ(l.MediaAddress(), KJIp(127, 0, 0, 42));
    EXPECT_EQ(l.SetMediaSrvIP(43), 0);
    EXPECT_EQ(g_lookupIssue, 43);
    EXPECT_EQ(l.MediaAddress(), KJIp(127, 0, 0, 42)) << "no business server to fall back to";
    // The result stays 0 because the issue was not found, yet the media address changes to the
    // business server. Without a business server the previous media address was kept, so the
    // result alone does not tell which address is in use.
    l.SetBusinessAddress(KJIp(127, 0, 0, 3));
    EXPECT_EQ(l.SetMediaSrvIP(43), 0);
    EXPECT_EQ(l.MediaAddress(), KJIp(127, 0, 0, 3));
}

} // namespace
