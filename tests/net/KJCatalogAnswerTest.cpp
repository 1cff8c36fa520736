/*
 * Feeds catalogue answers to the protocol handler over scripted links and checks both results of
 * each: the files on the card and the message posted for the screens. A test sends a request,
 * places the answer body on the business link, and lets CheckIfAnyNetworkData process it;
 * translate.Take then hands over the posts. An answer is stored only when it reads through
 * completely, and a refused one is reported with an error code instead.
 */
#include "core/KJFile.h"
#include "net/KJListCache.h"
#include "net/KJNetDef.h"
#include "tests/net/KJCatalogBodies.h"
#include "tests/net/KJProtocolFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Takes the place of the list type in a failed post; the second parameter then carries the network
// error instead of the sub-type.
constexpr uintptr_t kFail = KJ_WORD_FAILED;

class CatalogAnswer : public KJProtocolFixture {
protected:
    // The card folder is created after the base has set up its root and before Make and LogIn, so
    // that it exists by the time the handler starts working.
    void SetUp() override {
        KJProtocolFixture::SetUp();
        std::filesystem::create_directories(Root() + "/mmc/mmca1");
        Make();
        LogIn();
    }
    // Everything read back lies under the Korvalen folder of the card; callers give only the part
    // below it.
    std::string Card(const std::string& relative) const {
        return KJReadFile(Root() + "/mmc/mmca1/Korvalen/" + relative);
    }
    bool CardHas(const std::string& relative) const {
        return std::filesystem::exists(Root() + "/mmc/mmca1/Korvalen/" + relative);
    }
};

TEST_F(CatalogAnswer, AListAnswerIsStoredAsItCameAndAnswered) {
    Send(PREQ_GET_MAG_LIST, 2, 2);
    std::string body = KJListBody(2, 2, {{301, "Tidewater"}, {302, "Hearth", 1}});
    Answer(LINK_BUSINESS, CMD_GET_MAG_LIST_ACK, body);
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_MAG_LIST, 2, 2, PRIO_NORMAL}}));
    EXPECT_EQ(Card("save/list/maglist_f2.dat"), body);
    // A second answer replaces the file whole.
    Send(PREQ_GET_MAG_LIST, 2, 2);
    // Shorter on purpose: if the old file were overwritten in place, the tail of the two-title
    // body would remain and the comparison would fail.
    std::string shorter = KJListBody(2, 2, {{301, "Tidewater"}});
    Answer(LINK_BUSINESS, CMD_GET_MAG_LIST_ACK, shorter);
    protocol->CheckIfAnyNetworkData();
    EXPECT_EQ(Card("save/list/maglist_f2.dat"), shorter);
}

TEST_F(CatalogAnswer, AnAnswerOverItsCapsOrCutShortStoresNothing) {
    std::string full = KJListBody(2, 2, {{301, "Tidewater"}, {302, "Hearth"}});
    // One body has 201 titles, one above the limit of 200. The other loses 3 bytes, which cuts
    // into the last field of its last record, so everything before that point is readable and
    // still nothing may be stored.
    const std::string bodies[] = {
        KJListBody(2, 2, std::vector<KJTestTitle>(201, {1, "T"})),
        full.substr(0, full.size() - 3),
    };
    for (const std::string& body : bodies) {
        Send(PREQ_GET_MAG_LIST, 2, 2);
        Answer(LINK_BUSINESS, CMD_GET_MAG_LIST_ACK, body);
        EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 0u);
        EXPECT_EQ(translate.Take(),
                  (std::vector<KJPost>{{PANS_MAG_LIST, kFail, NETERR_BAD_HEADER, PRIO_NORMAL}}));
        EXPECT_FALSE(CardHas("save/list/maglist_f2.dat"));
    }
    Send(PREQ_GET_MAG_CLASS, 1);
    Answer(LINK_BUSINESS, CMD_GET_MAG_CLASS_ACK,
           KJCategoryBody(1, std::vector<KJTestCategory>(101, {1, "C", {}})));
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 0u);
    EXPECT_FALSE(CardHas("save/list/maglist_c1.dat"));
}

TEST_F(CatalogAnswer, CoversOfAListAreAskedForOnlyWhenMissingOrEmpty) {
    Send(PREQ_GET_MAG_LIST, 2, 2);
    Answer(LINK_BUSINESS, CMD_GET_MAG_LIST_ACK,
           KJListBody(2, 2, {{301, "Tidewater"}, {302, "Hearth", 1}, {303, "Third"}}));
    protocol->CheckIfAnyNetworkData();
    // Drops the post for the list itself, so that the later comparison sees only the one for the
    // covers.
    translate.Take();
    kjchar path[KJPath::kFullUnits];
    KJListCache::CoverPath(301, LOC_CARD, path, 1);
    // Sets up the three states a cover can be in: 301 has content, 302 is a file of length zero,
    // and 303 has no file. Only the last two need fetching.
    ASSERT_TRUE(KJListCache::WriteFile(path, reinterpret_cast<const uint8_t*>("jpeg"), 4));
    KJListCache::CoverPath(302, LOC_CARD, path, 1);
    ASSERT_TRUE(KJListCache::WriteFile(path, nullptr, 0));

    Send(PREQ_GET_MAG_PICS, 2, 2);
    KJScriptedLink* business = LinkOf(LINK_BUSINESS);
    EXPECT_EQ(protocol->GetBuyState(302), 1u) << "marked bought in the list";
    // The length is given because the text begins with a zero byte. Two pictures follow, each as
    // id, byte count and data, for just the two covers that need fetching.
    std::string body("\x00\x02", 2);
    for (uint32_t id : {302u, 303u}) {
        body += std::string(reinterpret_cast<const char*>(&id), 4);
        uint32_t n = 3;
        body += std::string(reinterpret_cast<const char*>(&n), 4) + "new";
    }
    Answer(LINK_BUSINESS, CMD_GET_MAG_PICS_ACK, body);
    ASSERT_FALSE(business->sent.empty());
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_MAG_PICS, 2, 2, PRIO_NORMAL}}));
    EXPECT_EQ(Card("save/pic/301.jpg"), "jpeg") << "an existing cover is kept";
    EXPECT_EQ(Card("save/pic/302.jpg"), "new") << "an empty one is replaced";
    EXPECT_EQ(Card("save/pic/303.jpg"), "new");

    // Now all are here: nothing is asked, and the answer comes at once.
    size_t sends = business->sent.size();
    // The post must be there without any CheckIfAnyNetworkData call, since no answer will come to
    // trigger it.
    Send(PREQ_GET_MAG_PICS, 2, 2);
    EXPECT_EQ(business->sent.size(), sends);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_MAG_PICS, 2, 2, PRIO_NORMAL}}));
}

} // namespace
