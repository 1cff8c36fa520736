/*
 * Finds the server addresses and opens, reuses and closes the transports that reach them.
 * ConnectServ is the way in: it brings up the data connection when that is down, runs
 * FirstConnection until one attempt succeeds, and after that follows m_direct to ConnectDirect or
 * ConnectWap. m_direct also decides which transport Transport and ForPort hand out, so a link is
 * connected first and its transport fetched afterwards. An address of 0 means unknown, and the
 * address sources build on each other: test file, saved file, then name lookup.
 */
#include "net/KJServerLinks.h"

#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJProcessValues.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"
#include "net/KJCMNETComm.h"
#include "net/KJNetConfig.h"
#include "net/KJNetDef.h"
#include "net/KJWaitLists.h"

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kGatewayBytes = 512;
constexpr uint32_t kIpConfigBytes = 256;
constexpr uint32_t kDefaultIpBytes = 8;
constexpr uint32_t kMaxPortText = 5;
constexpr uint32_t kLowestAddress = 0x01000000u;
constexpr uint8_t kConnectKindDirect4 = 4;
constexpr uint8_t kConnectKindDirect6 = 6;

const kjchar* AddressFilePath(const char* name, kjchar* out, char create = 0) {
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_MODULE, FOLDER_ICON, TEXT(name), out, create);
    return out;
}

// The first bytes of an address file; empty when it does not open.
std::string ReadAddressFile(const char* name, uint32_t limit) {
    kjchar path[KJPath::kFullUnits];
    KJFile file;
    if (file.open(AddressFilePath(name, path), KJFILE_READ) == 0) {
        return {};
    }
    std::string bytes(limit, '\0');
    int32_t n = file.read(&bytes[0], limit);
    // A count of zero or below becomes an empty string, so callers see a failed read and an empty
    // file alike.
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
}

// The address files' 16-bit text as 8-bit characters, up to the first zero unit.
std::string Text8(const std::string& utf16) {
    std::string text;
    // Keeps the low byte of each little-endian unit and drops the high one, which is enough for
    // labels, digits and dots. A single byte left over at the end is ignored.
    for (size_t i = 0; i + 1 < utf16.size(); i += 2) {
        char c = utf16[i];
        if (c == 0 && utf16[i + 1] == 0) {
            break;
        }
        text.push_back(c);
    }
    return text;
}

// The text behind label up to stop (or the end of the text); stopped tells which.
bool Field(const std::string& text, const char* label, const char* stop, std::string* value,
           bool* stopped) {
    size_t at = text.find(label);
    // Without the label, value and stopped keep what the caller had in them, so they may be used
    // only after a true result.
    if (at == std::string::npos) {
        return false;
    }
    size_t from = at + strlen(label);
    size_t end = text.find(stop, from);
    *stopped = end != std::string::npos;
    *value = text.substr(from, *stopped ? end - from : std::string::npos);
    return true;
}

// Checks the length alone: a 7-character address such as one with four single digits is refused,
// one of 8 to 15 characters passes.
bool UsableDotted(const std::string& dotted) {
    return dotted.size() >= KJServerLinks::kMinDotted && dotted.size() <= KJServerLinks::kMaxDotted;
}

// Gives 0 for anything that is not a port. The five-digit limit keeps the number at 99999 or less
// before the range check, so "65535" passes and "70000" gives 0.
uint16_t PortText(const std::string& text) {
    if (text.empty() || text.size() > kMaxPortText ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    uint32_t port = kjatoi(text.c_str(), 10);
    return port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
}

} // namespace

KJServerLinks::KJServerLinks(IServerLinkFactory* factory, KJWaitLists* waits)
    : m_factory(factory), m_waits(waits) {
    GetMobileGateway();
    GetTestServIP();
}

KJServerLinks::~KJServerLinks() = default;

uint8_t KJServerLinks::DirectFromSettings() {
    const _zTTULVEINI ini = KJGStatus::GetInst()->GetTulveIni();
    uint8_t kind = ini.accessPoint;
    // A connectKind of 4 or 6 takes precedence over the access point setting; other values leave
    // accessPoint to decide.
    if (ini.connectKind == kConnectKindDirect4 || ini.connectKind == kConnectKindDirect6) {
        kind = ini.connectKind;
    }
    return kind == ACCESS_CMWAP ? 0 : 1;
}

void KJServerLinks::GetMobileGateway() {
    if (m_proxy != 0) {
        return;
    }
    std::string text = Text8(ReadAddressFile("gateway.ini", kGatewayBytes));
    std::string dotted;
    bool stopped = false;
    if (Field(text, "GATEWAY: ", ":", &dotted, &stopped) && stopped && UsableDotted(dotted)) {
        // Skips the label, the address and the colon: with the label at 0 and a 10-character
        // address, the port text starts at 0 + 9 + 10 + 1 = 20.
        size_t from = text.find("GATEWAY: ") + strlen("GATEWAY: ") + dotted.size() + 1;
        size_t end = text.find_first_of("\r\n", from);
        uint16_t port = PortText(text.substr(from, end == std::string::npos ? end : end - from));
        // Address and port are taken from the file together or not at all; an unusable port sends
        // both to the built-in defaults.
        if (port != 0) {
            m_proxy = KJCMNETComm::ADDR2IP(dotted.c_str());
            m_proxyPort = port;
            return;
        }
    }
    m_proxy = KJCMNETComm::ADDR2IP(KJNetConfig::ProxyAddress());
    m_proxyPort = KJNetConfig::kProxyPort;
}

void KJServerLinks::GetTestServIP() {
    if (m_feed != 0) {
        return;
    }
    std::string text = Text8(ReadAddressFile("ipconfig.ini", kIpConfigBytes));
    std::string dotted;
    bool stopped = false;
    // The connection address counts only when a line end follows it, while the feed address below
    // may also end with the text.
    if (Field(text, "CONIP: ", "\r\n", &dotted, &stopped) && stopped && UsableDotted(dotted)) {
        m_connection = KJCMNETComm::ADDR2IP(dotted.c_str());
    }
    // The feed address is read only beside a connection address, so the file cannot supply a feed
    // server alone.
    if (m_connection != 0 &&
        Field(text, "RSSIP: ", "\r\n", &dotted, &stopped) && UsableDotted(dotted)) {
        m_feed = KJCMNETComm::ADDR2IP(dotted.c_str());
    }
    if (m_connection >= kLowestAddress) {
        // From here on GetKJServIPFromNet does nothing and defaultip.dat is not read, so the test
        // addresses are not replaced by either.
        m_testServers = 1;
    }
}

int KJServerLinks::GetDefaultServIP() {
    if (m_testServers != 0 || m_feed != 0) {
        return m_feed != 0 ? 1 : 0;
    }
    // A connection address is already known without a feed address. The saved pair is not loaded
    // over it, and the 0 makes EnsureConnectionAddress try the name lookup.
    if (m_connection != 0) {
        return 0;
    }
    // Asks for one byte more than the file should hold, so a longer file shows up as 9 bytes and
    // is refused instead of being cut to a valid-looking 8.
    std::string bytes = ReadAddressFile("defaultip.dat", kDefaultIpBytes + 1);
    if (bytes.size() == kDefaultIpBytes) {
        // Connection address first, feed address second, in the machine's byte order, as
        // GetKJServIPFromNet writes them.
        memcpy(&m_connection, bytes.data(), 4);
        memcpy(&m_feed, bytes.data() + 4, 4);
    }
    return m_feed != 0 ? 1 : 0;
}

void KJServerLinks::GetKJServIPFromNet() {
    // Names are looked up only in direct mode, so FirstConnection sets m_direct to 1 before it
    // asks for addresses.
    if (m_direct == 0 || m_testServers != 0) {
        return;
    }
    // A failed lookup keeps an address an earlier source gave.
    uint32_t connection = m_factory->LookUp(KJNetConfig::ConnectionHost());
    if (connection == 0) {
        return;
    }
    m_connection = connection;
    uint32_t feed = m_factory->LookUp(KJNetConfig::FeedHost());
    // The new connection address stays in use, but the file is rewritten only when both lookups
    // succeeded, so a saved pair comes from one round.
    if (feed == 0) {
        return;
    }
    m_feed = feed;
    uint32_t both[2] = {m_connection, m_feed};
    kjchar path[KJPath::kFullUnits];
    KJFile file;
    if (file.open(AddressFilePath("defaultip.dat", path, 1), KJFILE_WRITE_NEW) != 0) {
        file.write(both, sizeof both);
    }
}

int KJServerLinks::SetMediaSrvIP(uint32_t issueId) {
    uint32_t ip = 0;
    if (m_mediaLookup != nullptr && m_mediaLookup(issueId, &ip) != 0) {
        m_media = ip;
        return 1;
    }
    // An issue that is not known falls back to the business server's address; if that is 0 too,
    // the previous media address stays. The result is 0 in both cases.
    if (m_business != 0) {
        m_media = m_business;
    }
    return 0;
}

// Only stores the address and closes nothing. In direct mode the next ConnectTcp for that link
// finds that it differs from connectedTo and connects anew.
void KJServerLinks::Redirect(uint8_t kind, uint32_t ip) {
    if (kind == 1) {
        m_business = ip;
    } else if (kind == 2) {
        m_media = ip;
    }
}

KJServerLinks::Link* KJServerLinks::LinkOf(uint8_t link) {
    switch (link) {
    case LINK_ACCOUNT:
        return &m_links[0];
    case LINK_BUSINESS:
    case LINK_UPDATE:
        return &m_links[1];
    case LINK_MEDIA:
        return &m_links[2];
    default:
        return nullptr;
    }
}

void KJServerLinks::DisConnectServ(uint8_t link) {
    if (link == LINK_FEED) {
        m_feedLink.reset();
        return;
    }
    // The update link runs on the business link's transports, so closing them here would also cut
    // off business requests; closing LINK_BUSINESS ends both.
    if (link == LINK_UPDATE) {
        return;
    }
    Link* l = LinkOf(link);
    if (l != nullptr) {
        l->tcp.reset();
        l->http.reset();
    }
}

IServerLink* KJServerLinks::Transport(uint8_t link) {
    if (link == LINK_FEED) {
        return m_feedLink.get();
    }
    Link* l = LinkOf(link);
    if (l == nullptr) {
        return nullptr;
    }
    return m_direct != 0 ? l->tcp.get() : l->http.get();
}

IServerLink* KJServerLinks::ForPort(uint32_t port) {
    switch (port) {
    case kAccountPort:
        return Transport(LINK_ACCOUNT);
    case kBusinessPort:
        return Transport(LINK_BUSINESS);
    case kMediaPort:
        return Transport(LINK_MEDIA);
    case kFeedPort:
        return Transport(LINK_FEED);
    default:
        return nullptr;
    }
}

bool KJServerLinks::AnyWaiting() {
    // Looks at both transports of each link whatever m_direct says, unlike Transport, which picks
    // one.
    for (Link& l : m_links) {
        for (IServerLink* t : {l.tcp.get(), l.http.get()}) {
            if (t != nullptr && t->IsWaiting() != 0) {
                return true;
            }
        }
    }
    return m_feedLink != nullptr && m_feedLink->IsWaiting() != 0;
}

int KJServerLinks::ConnectServ(uint8_t link) {
    SetNetError(NETERR_CONNECTING);
    if (link < LINK_ACCOUNT || link > LINK_FEED) {
        return 0;
    }
    // The old transports belong to a data connection that is gone. They are closed and the
    // exchange times cleared, so that TakeTimedOut does not measure silence from before the new
    // connection. The access kind is then read from the settings again.
    if (IsGPRSConnect() == 0) {
        for (uint8_t l : {LINK_ACCOUNT, LINK_BUSINESS, LINK_MEDIA, LINK_FEED}) {
            DisConnectServ(l);
        }
        m_waits->ClearExchangeTimes();
        int32_t status = 0;
        GPRSConnect(&status);
        m_direct = DirectFromSettings();
    }
    // Until one attempt has succeeded, a call for whichever link goes to FirstConnection, which
    // works on the account link's transports and settles the access kind.
    if (m_first != 0) {
        return FirstConnection();
    }
    return m_direct != 0 ? ConnectDirect(link) : ConnectWap(link);
}

// Leaves m_direct at 0 even when it fails, so a caller that goes on with TCP or a name lookup has
// to set it back to 1.
bool KJServerLinks::TryProxy() {
    m_direct = 0;
    Link& l = m_links[0];
    l.http = m_factory->MakeHttp();
    if (l.http->Connect(m_proxy, m_proxyPort) != 0) {
        return true;
    }
    l.http.reset();
    return false;
}

bool KJServerLinks::TryAccountTcp() {
    m_direct = 1;
    Link& l = m_links[0];
    l.tcp = m_factory->MakeTcp();
    if (l.tcp->Connect(m_connection, kAccountPort) != 0) {
        // Remembered so that ConnectTcp can reuse this connection for the next account request.
        l.connectedTo = m_connection;
        return true;
    }
    l.tcp.reset();
    return false;
}

void KJServerLinks::EnsureConnectionAddress() {
    if (GetDefaultServIP() == 0) {
        GetKJServIPFromNet();
    }
}

// Tries the access kind from the settings first and the other one after it. WAP goes proxy, TCP,
// proxy; direct goes TCP, proxy, then TCP again after a fresh lookup. m_direct is left at the kind
// that worked, and later calls follow it.
int KJServerLinks::FirstConnection() {
    bool connected = false;
    if (DirectFromSettings() == 0) {
        connected = TryProxy();
        if (!connected) {
            m_direct = 1;
            EnsureConnectionAddress();
            connected = TryAccountTcp() || TryProxy();
        }
    } else {
        m_direct = 1;
        EnsureConnectionAddress();
        connected = TryAccountTcp() || TryProxy();
        if (!connected) {
            // TryProxy has set this to 0, and with 0 the lookup below would return at once. The
            // lookup can replace a connection address from defaultip.dat that no longer answers.
            m_direct = 1;
            GetKJServIPFromNet();
            if (m_connection == 0) {
                return 0;
            }
            connected = TryAccountTcp();
        }
    }
    if (!connected) {
        SetNetError(NETERR_SEND_FAILED);
        return 0;
    }
    m_first = 0;
    return 1;
}

int KJServerLinks::ConnectTcp(Link& l, uint32_t ip, uint16_t port, uint32_t record,
                              bool lookUpAgain) {
    if (!l.tcp) {
        l.tcp = m_factory->MakeTcp();
    }
    // Reuse needs both the same address and a live connection; after a redirect the transport may
    // still be connected, but to the former server.
    if (ip == l.connectedTo && l.tcp->IsConnect() != 0) {
        return 1;
    }
    if (l.tcp->Connect(ip, port) == 0) {
        // Set for the account link only, whose address has a host name behind it. If the lookup
        // fails, m_connection is unchanged and the same address gets its second try.
        if (lookUpAgain) {
            GetKJServIPFromNet();
            ip = record = m_connection;
        }
        if (ip == 0 || l.tcp->Connect(ip, port) == 0) {
            return 0;
        }
    }
    l.connectedTo = record;
    return 1;
}

int KJServerLinks::ConnectFeed() {
    if (!m_feedLink) {
        EnsureConnectionAddress();
        // The feed server is spoken to over HTTP in direct mode too, so m_feedLink serves both
        // access kinds and has no TCP counterpart.
        m_feedLink = m_factory->MakeHttp();
    }
    if (m_feed == 0) {
        return 0;
    }
    if (m_feed == m_feedConnectedTo && m_feedLink->IsConnect() != 0) {
        return 1;
    }
    // Two tries: the second Connect runs only when the first gave 0.
    if (m_feedLink->Connect(m_feed, kFeedPort) == 0 && m_feedLink->Connect(m_feed, kFeedPort) == 0) {
        return 0;
    }
    m_feedConnectedTo = m_feed;
    return 1;
}

int KJServerLinks::ConnectDirect(uint8_t link) {
    switch (link) {
    case LINK_ACCOUNT:
        if (!m_links[0].tcp) {
            EnsureConnectionAddress();
        }
        if (m_connection == 0) {
            return 0;
        }
        return ConnectTcp(m_links[0], m_connection, kAccountPort, m_connection, true);
    case LINK_BUSINESS:
    case LINK_UPDATE: {
        uint32_t ip = link == LINK_BUSINESS ? m_business : m_update;
        if (ip == 0) {
            return 0;
        }
        return ConnectTcp(m_links[1], ip, kBusinessPort, m_business, false);
    }
    case LINK_MEDIA:
        if (m_media == 0) {
            return 0;
        }
        return ConnectTcp(m_links[2], m_media, kMediaPort, m_media, false);
    default:
        // ConnectServ has already refused numbers outside 1 to 5, so only LINK_FEED arrives here.
        return ConnectFeed();
    }
}

int KJServerLinks::ConnectWap(uint8_t link) {
    // LinkOf gives null for the feed link, which is why that case is split off; the links 1 to 4
    // that remain all have an entry.
    std::unique_ptr<IServerLink>* http = link == LINK_FEED ? &m_feedLink : &LinkOf(link)->http;
    if (!*http) {
        *http = m_factory->MakeHttp();
    }
    // Every link goes to the same proxy address, so unlike ConnectTcp there is no server address
    // to compare before reuse.
    if ((*http)->IsConnect() != 0) {
        return 1;
    }
    if ((*http)->Connect(m_proxy, m_proxyPort) != 0 || (*http)->Connect(m_proxy, m_proxyPort) != 0) {
        return 1;
    }
    return 0;
}
