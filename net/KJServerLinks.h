// The protocol's five server links: where each server is (address files, name lookup, the login
// answer, per-issue media addresses, redirects), which transport reaches it in the current access
// kind, and connecting, reusing and closing those transports. Owned by the protocol; network
// worker thread only (the protocol's lock covers the clock's reads).
#pragma once

#include "net/IServerLink.h"
#include "net/IServerLinkFactory.h"

#include <cstdint>
#include <memory>

class KJWaitLists;

// Server links (the wait lists and the request table use these numbers).
enum : uint8_t {
    LINK_ACCOUNT = 1,
    LINK_BUSINESS = 2,
    LINK_MEDIA = 3,
    LINK_UPDATE = 4,
    LINK_FEED = 5
};

class KJServerLinks {
public:
    static constexpr uint16_t kMediaPort = 8081;
    static constexpr uint16_t kAccountPort = 8082;
    static constexpr uint16_t kBusinessPort = 8083;
    static constexpr uint16_t kFeedPort = 8085;
    // Dotted addresses shorter than this are not taken from the address files.
    static constexpr uint32_t kMinDotted = 8;
    static constexpr uint32_t kMaxDotted = 15;

    // Where the media server of an issue is, from the catalogue and download lists; 1 and ip set
    // when the issue is known. Installed by the owner of those lists.
    using MediaLookup = int (*)(uint32_t issueId, uint32_t* ip);

    // Reads gateway.ini and ipconfig.ini of the program directory.
    KJServerLinks(IServerLinkFactory* factory, KJWaitLists* waits);
    ~KJServerLinks();
    KJServerLinks(const KJServerLinks&) = delete;
    KJServerLinks& operator=(const KJServerLinks&) = delete;

    void GetMobileGateway();
    void GetTestServIP();
    // 1 when the feed server's address is known afterwards.
    int GetDefaultServIP();
    void GetKJServIPFromNet();
    int SetMediaSrvIP(uint32_t issueId);
    void SetMediaLookup(MediaLookup lookup) { m_mediaLookup = lookup; }

    // 1 when the link is connected (its transport made and reused as needed).
    int ConnectServ(uint8_t link);
    void DisConnectServ(uint8_t link);

    // The transport that carries requests to port in the current access kind; null when none.
    IServerLink* ForPort(uint32_t port);
    // The transport of link 1-3 in the current access kind, or the feed transport; may be null.
    IServerLink* Transport(uint8_t link);
    // Whether any existing transport still waits for an answer.
    bool AnyWaiting();

    // A redirect of the server kind (1 business, 2 media) to ip; other kinds change nothing.
    void Redirect(uint8_t kind, uint32_t ip);

    uint32_t ConnectionAddress() const { return m_connection; }
    uint32_t BusinessAddress() const { return m_business; }
    uint32_t MediaAddress() const { return m_media; }
    uint32_t FeedAddress() const { return m_feed; }
    uint32_t UpdateAddress() const { return m_update; }
    uint32_t ProxyAddress() const { return m_proxy; }
    uint16_t ProxyPort() const { return m_proxyPort; }
    void SetBusinessAddress(uint32_t ip) { m_business = ip; }
    void SetUpdateAddress(uint32_t ip) { m_update = ip; }
    bool IsDirect() const { return m_direct != 0; }
    bool IsFirstConnection() const { return m_first != 0; }
    bool HasTestServers() const { return m_testServers != 0; }

    // 1 for the access kind that goes straight to the servers, 0 for the WAP proxy.
    static uint8_t DirectFromSettings();

private:
    struct Link {
        std::unique_ptr<IServerLink> tcp;
        std::unique_ptr<IServerLink> http;
        uint32_t connectedTo = 0;
    };

    int FirstConnection();
    bool TryProxy();
    bool TryAccountTcp();
    void EnsureConnectionAddress();
    int ConnectDirect(uint8_t link);
    int ConnectTcp(Link& l, uint32_t ip, uint16_t port, uint32_t record, bool lookUpAgain);
    int ConnectFeed();
    int ConnectWap(uint8_t link);
    // Link 1-3 (link 4 shares link 2's transports); null for others.
    Link* LinkOf(uint8_t link);

    IServerLinkFactory* m_factory;
    KJWaitLists* m_waits;
    MediaLookup m_mediaLookup = nullptr;
    Link m_links[3];
    std::unique_ptr<IServerLink> m_feedLink;
    uint32_t m_feedConnectedTo = 0;

    uint32_t m_connection = 0;
    uint32_t m_business = 0;
    uint32_t m_media = 0;
    uint32_t m_feed = 0;
    uint32_t m_update = 0;
    uint32_t m_proxy = 0;
    uint16_t m_proxyPort = 0;
    uint8_t m_direct = 1;
    uint8_t m_first = 1;
    uint8_t m_testServers = 0;
};
