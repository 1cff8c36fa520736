/*
 * Checks how feed requests become request text, posted answers and cached files, and how feed URLs
 * map to local paths. The request tests make the protocol and log in first; those that send then
 * script replies or advance the clock, poll, and take the posts. Taking empties the list, so a
 * check sees only posts made since the previous one.
 */
#include "core/KJFile.h"
#include "net/KJListCache.h"
#include "net/KJNetDef.h"
#include "tests/net/KJProtocolFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uintptr_t kFail = KJ_WORD_FAILED;

using FeedRequest = KJProtocolFixture;

// Messages carry the name as an integer address, so the string must outlive its use; literals do.
uintptr_t Text(const char* s) { return reinterpret_cast<uintptr_t>(s); }

TEST_F(FeedRequest, RequestTextsByKind) {
    Make();
    LogIn();
    // Of the cases below, only the news list text contains this id.
    protocol->SetUrlClassID("12");
    struct Case {
        const char* name;
        uint8_t kind;
        std::string text;
    };
    const Case cases[] = {
        {"coast", XMLREQ_CHANNEL, "channelList?ClassID=coast"},
        {"77", XMLREQ_SYSMSG, "MSGCONTENT?ID=77"},
        {"http://h/main.xml", XMLREQ_DIRECTORY, "http://h/main.xml?type=main"},
        {"N", XMLREQ_NEWS_LIST, "N?reqRSS=12"},
        {"N", XMLREQ_MSGLIST, "N?USRID=10001"},
        {"http://h/a/1.xml", XMLREQ_ITEM, "http://h/a/1.xml"},
        {"http://h/a/b.jpg", XMLREQ_PICTURE, "http://h/a/b.jpg"},
        {"", XMLREQ_ITEM, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(protocol->FeedRequestText(c.name, c.kind), c.text) << c.name;
    }
    EXPECT_EQ(protocol->FeedRequestText(nullptr, XMLREQ_ITEM), "");
    protocol->SetUrlClassID(std::string(20, '1').c_str());
    EXPECT_EQ(protocol->FeedRequestText("N", XMLREQ_NEWS_LIST), "N?reqRSS=") << "too long: empty";
}

TEST_F(FeedRequest, AnswersGoToTheOldestRequestAndAFailedLinkAnswersEach) {
    Make();
    LogIn();
    // The last argument packs the kind from bit 16 up and a request number below it. On success
    // the number comes back in the post, here 1 and then 2.
    Send(PREQ_GET_XML, Text("coast"), (XMLREQ_CHANNEL << 16) + 1);
    Send(PREQ_GET_XML, Text("http://h/x/2.xml"), (XMLREQ_ITEM << 16) + 2);
    KJScriptedLink* feed = LinkOf(LINK_FEED);
    ASSERT_NE(feed, nullptr);
    ASSERT_EQ(feed->sent.size(), 2u);
    // The expected text is 25 characters long, so this compares the tail and ignores whatever the
    // packet puts before it.
    EXPECT_EQ(feed->sent[0].substr(feed->sent[0].size() - 25), "channelList?ClassID=coast");
    const std::string channel = "<?xml version=\"1.0\"?><group/>";
    const std::string item = "<?xml version=\"1.0\"?><web/>";
    feed->replies.push_back({channel});
    feed->replies.push_back({item});
    // Each poll takes one scripted reply. Neither XML names its request, so only the order pairs
    // them.
    protocol->CheckIfAnyNetworkData();
    protocol->CheckIfAnyNetworkData();
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_XML, 1, 1, PRIO_NORMAL},
                                                     {PANS_XML, 3, 2, PRIO_NORMAL}}));
    kjchar path[KJPath::kFullUnits];
    ASSERT_EQ(KJListCache::FeedPath("coast", XMLREQ_CHANNEL, path, 0), 1u);
    EXPECT_EQ(KJReadFile(KJFile::ToLocalPath(path)), channel);
    ASSERT_EQ(KJListCache::FeedPath("http://h/x/2.xml", XMLREQ_ITEM, path, 0), 1u);
    EXPECT_EQ(KJReadFile(KJFile::ToLocalPath(path)), item);

    Send(PREQ_GET_XML, Text("a"), (XMLREQ_CHANNEL << 16) + 3);
    Send(PREQ_GET_XML, Text("b"), (XMLREQ_CHANNEL << 16) + 4);
    // These 19 bytes are rejected as a header and fail one request, leaving the other for the
    // receive failure below. Failed posts carry an error code where the request number would be.
    feed->replies.push_back({std::string(19, 'x')});
    protocol->CheckIfAnyNetworkData();
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{PANS_XML, kFail, NETERR_BAD_HEADER, PRIO_FIRST}}));
    feed->replies.push_back({"", NETERR_RECV_FAILED});
    protocol->CheckIfAnyNetworkData();
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{PANS_XML, kFail, NETERR_RECV_FAILED, PRIO_FIRST}}));
    EXPECT_EQ(protocol->IsWaitingForResp(), 0u);
}

TEST_F(FeedRequest, ASilentFeedServerTimesOut) {
    Make();
    LogIn();
    Send(PREQ_GET_XML, Text("coast"), (XMLREQ_CHANNEL << 16) + 1);
    EXPECT_EQ(protocol->IsWaitingForResp(), 1u);
    clock.Advance(50000);
    protocol->AnalyseWaitTimeOut();
    EXPECT_TRUE(translate.Take().empty());
    // Nothing is posted at 50000 and the failure is there at 51000, so the limit lies between the
    // two.
    clock.Advance(1000);
    protocol->AnalyseWaitTimeOut();
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{PANS_XML, kFail, NETERR_RECV_FAILED, PRIO_FIRST}}));
}

TEST_F(FeedRequest, UrlsMapToPathsUnderRss) {
    std::filesystem::create_directories(Root() + "/mmc/mmca1");
    struct Case {
        const char* url;
        const char* path; // under the card's root; null: not mapped
    };
    const std::string cut(49, 'c');
    const std::string longName = "http://h/" + std::string(60, 'c') + "/f.xml";
    const std::string cutPath = "rss/h/" + cut + "/f.xml";
    // Text before the scheme is dropped, a double slash becomes one, and a trailing slash stays. A
    // 60-character folder name is cut to 49. Another scheme, a parent step or a null URL returns
    // 0. The cases hold raw pointers, so the two long strings must outlive them.
    const Case cases[] = {
        {"http://h/a/b.jpg", "rss/h/a/b.jpg"},
        {"http://h/x/y.xml", "rss/h/x/y.xml"},
        {"x http://h/a//b.xml", "rss/h/a/b.xml"},
        {"http://h/a/", "rss/h/a/"},
        {longName.c_str(), cutPath.c_str()},
        {"ftp://h/a.xml", nullptr},
        {"http://h/../etc/passwd", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url != nullptr ? c.url : "null");
        kjchar out[KJPath::kFullUnits];
        uint32_t mapped = KJListCache::Url2Path(c.url, out, 1);
        ASSERT_EQ(mapped, c.path != nullptr ? 1u : 0u);
        if (c.path != nullptr) {
            EXPECT_EQ(KJFile::ToLocalPath(out), Root() + "/mmc/mmca1/Korvalen/" + c.path);
        }
    }
}

} // namespace
