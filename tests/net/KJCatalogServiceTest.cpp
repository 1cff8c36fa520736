// The real worker with the real common handler and protocol against the local service and its
// demo content, directly and through the WAP gateway: lists, categories, class lists and covers
// land in their caches and reach the screens; feeds are stored under their names.
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJQueue.h"
#include "core/KJTulVe.h"
#include "net/KJListCache.h"
#include "net/KJNetDef.h"
#include "tests/net/KJServiceWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each test runs once per service mode; the parameter supplies both the access kind for the worker
// and whether the service acts as a gateway.
class CatalogService : public KJServiceWorker,
                       public ::testing::WithParamInterface<KJServiceMode> {
protected:
    // Hides the base Start so that tests name only their faults; content and mode are filled in
    // here for all of them.
    void Start(std::vector<std::string> faults = {}) {
        KJLocalService::Options options;
        options.content = kDemo;
        options.gateway = GetParam().gateway;
        options.faults = std::move(faults);
        KJServiceWorker::Start(options, GetParam().access);
    }
};

TEST_P(CatalogService, HotListIsCachedAsAnsweredItsCoversFollowAndASecondAskIsLocal) {
    Start();
    // PostMsg returning 1 means the request was queued for the network. The same call further down
    // returns 0, which means it was served from the cache.
    ASSERT_EQ(transaction->PostMsg(REQ_LIST_BY_TYPE, 2, 2, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_LIST, 2, 2));
    ASSERT_TRUE(WaitForScreens(ANS_LIST_PICS, 2, 18));
    std::string cache = CardFile("save/list/maglist_f2.dat");
    ASSERT_GT(cache.size(), 4u);
    EXPECT_EQ(cache.substr(0, 4), std::string("\0\x02\x02\x02", 4)) << "result, type, sub, count";
    for (const char* cover : {"save/pic/301.jpg", "save/pic/302.jpg"}) {
        // Checks only the file signature: the content is a PNG image even though the cache names
        // covers .jpg.
        EXPECT_EQ(CardFile(cover).substr(0, 4), "\x89PNG") << cover;
    }
    EXPECT_EQ(protocol->GetBuyState(302), 1u) << "Hearth is marked bought in the demo";
    EXPECT_EQ(protocol->GetBuyState(301), 0u);

    EXPECT_EQ(transaction->PostMsg(REQ_LIST_BY_TYPE, 2, 2, PRIO_NORMAL), 0u);
    EXPECT_EQ(KJTulVe::GetInst()->GetMagCatalogList()->Length(), 2u);
    // A request sent by mistake would run on the worker thread, so it gets time to reach the
    // service log before the calls are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Logged("get-mag-list"), 1u);
    EXPECT_EQ(Logged("get-mag-pics"), 1u);
}

TEST_P(CatalogService, CategoriesAndAClassListLikewise) {
    Start();
    ASSERT_EQ(transaction->PostMsg(REQ_CLASS_LIST, 1, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_LIST, 1, LISTSUB_CLASS));
    EXPECT_GT(CardFile("save/list/maglist_c1.dat").size(), 3u);
    EXPECT_EQ(transaction->PostMsg(REQ_CLASS_LIST, 1, 0, PRIO_NORMAL), 0u);
    EXPECT_EQ(KJTulVe::GetInst()->GetMagClassList()->Length(), 2u) << "the demo magazine tab's two";

    // The class comes first and the kind second here, whereas the stored body has them the other
    // way round: 00, kind 03, class 0C 00, then the count 01.
    ASSERT_EQ(transaction->PostMsg(REQ_LIST_BY_CLASS, 12, 3, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_CLASS_LIST, 12, 3));
    // The fees and the covers both answer (12, 0), in either order.
    ASSERT_TRUE(WaitFor([&] { return Count(ANS_CLASS_LIST, 12, 0) >= 2; })) << "its covers";
    EXPECT_EQ(CardFile("save/list/12.dat").substr(0, 5), std::string("\0\x03\x0c\0\x01", 5));
    EXPECT_EQ(CardFile("save/pic/302.jpg").substr(0, 4), "\x89PNG");
    EXPECT_EQ(transaction->PostMsg(REQ_LIST_BY_CLASS, 12, 3, PRIO_NORMAL), 0u);
    EXPECT_EQ(Logged("get-mag-class"), 1u);
    EXPECT_EQ(Logged("get-list-by-class"), 1u);
}

TEST_P(CatalogService, TwoFeedsInFlightAreEachStoredUnderTheirOwnName) {
    Start();
    std::string channel = "coast";
    std::string news = "http://feed.korvalen.invalid/rss/coast/harbour/2001.xml";
    protocol->SetUrlClassID("coast");
    // The second parameter packs two values: the kind of feed in the upper 16 bits and a number
    // below. The answer reports them separately, as XMLREQ_CHANNEL and 1.
    ASSERT_EQ(transaction->PostMsg(REQ_FEED_FILE, reinterpret_cast<uintptr_t>(channel.c_str()),
                                   (XMLREQ_CHANNEL << 16) + 1, PRIO_NORMAL),
              1u);
    ASSERT_EQ(transaction->PostMsg(REQ_FEED_FILE, reinterpret_cast<uintptr_t>(news.c_str()),
                                   (XMLREQ_ITEM << 16) + 2, PRIO_NORMAL),
              1u);
    // The texts were copied when queued.
    channel.assign(channel.size(), 'x');
    news.assign(news.size(), 'x');
    ASSERT_TRUE(WaitForScreens(ANS_FEED_FILE, XMLREQ_CHANNEL, 1));
    // Written out because only the low byte of the second parameter is compared with the request's
    // number; whatever the higher bits hold is ignored.
    ASSERT_TRUE(WaitFor([&] {
        for (const _zTMSG& m : recorder.Messages()) {
            if (KJWord32(m.id) == ANS_FEED_FILE && m.p1 == XMLREQ_ITEM && (m.p2 & 0xFF) == 2) {
                return true;
            }
        }
        return false;
    }));
    EXPECT_EQ(CardFile("rss/groups/coast.xml"), KJReadFile(std::string(kDemo) + "/feeds/coast.xml"));
    // An item is filed by the host and path of its address, a channel by its bare name under
    // groups, so two answers in flight cannot share a file.
    EXPECT_EQ(CardFile("rss/feed.korvalen.invalid/rss/coast/harbour/2001.xml"),
              KJReadFile(std::string(kDemo) + "/feeds/item-2001.xml"));
}

TEST_P(CatalogService, AShortFeedAnswerOrA404ReachesTheScreensAsAnError) {
    // The fault is used up by the first feed request. The second one meets the service's normal
    // behaviour and fails for another reason: the name does not exist.
    Start({"feed:body=3c3f786d6c2076657273696f6e3d2231223f3e,times=1"});
    const char* channel = "coast";
    ASSERT_EQ(transaction->PostMsg(REQ_FEED_FILE, reinterpret_cast<uintptr_t>(channel),
                                   (XMLREQ_CHANNEL << 16) + 1, PRIO_NORMAL),
              1u);
    // An error post carries the network error first and the request it belongs to second, which
    // tells the two failures apart.
    ASSERT_TRUE(WaitForScreens(ANS_ERROR, NETERR_BAD_HEADER, REQ_FEED_FILE));
    const char* unknown = "nowhere";
    ASSERT_EQ(transaction->PostMsg(REQ_FEED_FILE, reinterpret_cast<uintptr_t>(unknown),
                                   (XMLREQ_CHANNEL << 16) + 1, PRIO_NORMAL),
              1u);
    ASSERT_TRUE(WaitForScreens(ANS_ERROR, NETERR_HTTP_STATUS, REQ_FEED_FILE));
    EXPECT_EQ(Logged("feed"), 2u) << "each asked once";
}

INSTANTIATE_TEST_SUITE_P(Modes, CatalogService, ::testing::ValuesIn(KJServiceModes()),
                         KJServiceModeName);

} // namespace
