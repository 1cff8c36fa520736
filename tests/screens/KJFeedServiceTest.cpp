// The channel board and the news item screen against the real network worker and the local
// service with the demo feeds: the main screen opens the channel, the item and its pictures come
// one at a time, and the way back finds the same sub-channel and item.
#include "core/INetEntry.h"
#include "core/KJGStatus.h"
#include "core/KJTulVe.h"
#include "net/CCommonLogicHandler.h"
#include "net/CStreamLogicHandler.h"
#include "net/KJCommProtocol.h"
#include "net/KJCommTransaction.h"
#include "net/KJMediaLookup.h"
#include "net/KJNetDef.h"
#include "net/KJServerLinkFactory.h"
#include "screens/content/NetContent.h"
#include "screens/content/UINetMan.h"
#include "screens/main/KJNavID.h"
#include "tests/screens/KJFeedMaker.h"
#include "tests/screens/KJFeedFixture.h"
#include "tests/support/KJLocalService.h"
#include "ui/UIList.h"
#include "ui/UIScrollBar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
// The adjacent literals join at compile time into one path under the source tree, so the test does
// not depend on the working directory.
constexpr const char* kDemo = KJ_SOURCE_DIR "/data/demo/service";
constexpr const char* kPassword = "483920";
constexpr const char* kItem = "http://feed.korvalen.invalid/rss/coast/harbour/2001.xml";

// The transaction object as the screens reach it.
class TransactionEntry final : public INetEntry {
public:
    // The installed entry is read before this one is installed. The other way round m_previous
    // would point to this object, and the destructor would leave a dangling entry behind.
    explicit TransactionEntry(KJCommTransaction* t, KJCommProtocol* p) : m_t(t), m_p(p) {
        m_previous = INetEntry::Installed();
        INetEntry::Install(this);
    }
    // Puts the earlier entry back, so these objects must end in the reverse order of their making.
    // It must also go before the transaction and the protocol, which it holds as plain pointers.
    ~TransactionEntry() { INetEntry::Install(m_previous); }
    // The calls with empty bodies are dropped. Login does not pass through here: SetUp calls
    // SetUserData on the protocol itself.
    void StartTransaction() override {}
    void SetUserData(uint8_t, uint32_t, const char*, const char*) override {}
    void ActiveSessionKey() override {}
    void GetLoadMission() override {}
    void HeartbeatConnectPro() override {}
    uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) override {
        return m_t->PostMsg(id, p1, p2, priority);
    }
    void SetUrlClassID(const char* classId) override { m_p->SetUrlClassID(classId); }
    void StopStreamLoad() override {}
    uint32_t ModifyUserInfo(const char* mobile, const char* password, const kjchar* nick) override {
        return m_t->ModifyUserInfo(mobile, password, nick);
    }
    uint32_t SetNominateFriendData(const kjchar* name, uint8_t count, const char* number) override {
        return m_t->SetNominateFriendData(name, count, number);
    }

private:
    KJCommTransaction* m_t;
    KJCommProtocol* m_p;
    INetEntry* m_previous;
};

class KJFeedServiceTest : public KJFeedFixture {
protected:
    // Factory is static and gets no fixture, so it reaches the running test's protocol through
    // this pointer. It must be set before the transaction is made and cleared only after the
    // transaction is gone.
    static KJFeedServiceTest* s_current;

    void SetUp() override {
        KJFeedFixture::SetUp();
        s_current = this;
        KJLocalService::Options options;
        options.content = kDemo;
        options.addressFolder = Root() + "/prog/icon";
        service = std::make_unique<KJLocalService>(options);
        KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) {
            ini.accessPoint = ACCESS_CMNET;
            ini.netMode = NETMODE_NONE;
        });
        protocol = std::make_unique<KJCommProtocol>(&links);
        protocol->SetUserList(KJTulVe::GetInst()->GetUserList());
        protocol->Links().SetMediaLookup(&KJMediaLookup::Find);
        // The handlers that Factory makes keep a plain pointer to the protocol, so the protocol is
        // made and given its user list and media lookup first.
        transaction = std::make_unique<KJCommTransaction>(&KJFeedServiceTest::Factory);
        entry = std::make_unique<TransactionEntry>(transaction.get(), protocol.get());
        protocol->SetUserData(LOGINKIND_AUTO, 0, kPassword, nullptr);
        // loggedIn is set inside RunUntil when ANS_LOGGED_IN passes by. If the login fails, the
        // assertion ends SetUp and the test body does not run.
        ASSERT_TRUE(RunUntil([&] { return loggedIn; }));
        // The fake content board answers GetXMLUrl and GetNetTitle from these, so they are filled
        // in before the test opens the channel.
        maker.answers.xmlUrl = "coast";
        maker.answers.netTitle = u"Harbour news";
    }

    // The boards leave the root board before the main screen is deleted. Then the entry goes
    // before the transaction it points to, and s_current is cleared once no transaction can call
    // Factory.
    void TearDown() override {
        root->Root()->RemoveAllUI();
        main.reset();
        entry.reset();
        transaction.reset();
        s_current = nullptr;
        KJFeedFixture::TearDown();
    }

    static KJNetHandlers Factory(IThreadTranslate* translate) {
        KJNetHandlers h;
        h.common = std::make_unique<CCommonLogicHandler>(translate);
        h.stream = std::make_unique<CStreamLogicHandler>(translate, s_current->protocol.get());
        h.protocol = s_current->protocol.get();
        return h;
    }

    // Hands what arrives to the receiver of the moment, as the dispatcher does, until done (15 s
    // at most).
    bool RunUntil(const std::function<bool()>& done) {
        // The steady clock keeps the limit at 15 seconds even if the system time is changed
        // meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            // Take empties the queue, so what a receiver posts while it handles a message waits
            // for the next round.
            for (const _zTMSG& m : sink->Take()) {
                const uint32_t id = KJWord32(m.id);
                // The flag stays set once the login answer has been seen, and the message is still
                // handed on below.
                loggedIn = loggedIn || id == ANS_LOGGED_IN;
                // Timer messages are taken off the queue but not delivered, so the screens move on
                // by network answers and not by ticks.
                if (id != MSG_TIMER_FIRED && id != MSG_TIMER_START) {
                    KJTulVe::GetInst()->HandleMSG(m);
                }
            }
            // The condition is tested after a batch is delivered, so a condition that is true at
            // once still hands over what is waiting.
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The cast gives null both for a missing board and for one of another type, so a non-null
    // result also proves that the real channel board was made.
    UINetMan* Channel() const { return dynamic_cast<UINetMan*>(main->GetChannelBoard()); }
    NetContent* Item() const { return dynamic_cast<NetContent*>(main->GetNewsItem()); }

    std::vector<std::string> FeedQueries() const {
        std::vector<std::string> out;
        for (const std::string& line : service->LogLines()) {
            const size_t at = line.find("\"query\": \"");
            if (at != std::string::npos) {
                // The searched text is 10 characters long, so the value starts at at + 10 and ends
                // before the next quote. With at 0 and the value "a", the closing quote is at 11
                // and the length is 11 - 10 - 0 = 1.
                out.push_back(line.substr(at + 10, line.find('"', at + 10) - at - 10));
            }
        }
        return out;
    }

    // Members die in reverse order, so the link factory given to the protocol outlives it, and the
    // call log outlives the maker that writes to it.
    KJServerLinkFactory links;
    std::unique_ptr<KJLocalService> service;
    std::unique_ptr<KJCommProtocol> protocol;
    std::unique_ptr<KJCommTransaction> transaction;
    std::unique_ptr<TransactionEntry> entry;
    KJCallLog boards;
    // As a member the maker is installed before SetUp runs, so the main screen built by the base
    // fixture already gets its boards.
    KJFeedMaker maker{&boards};
    bool loggedIn = false;
};

KJFeedServiceTest* KJFeedServiceTest::s_current = nullptr;

TEST_F(KJFeedServiceTest, ChannelItemAndPicturesFromTheService) {
    Build(TAB_INTERNET);
    // HandleMSG goes to the receiver installed here, so the main screen must be set before it can
    // be asked to open the channel.
    KJTulVe::GetInst()->SetSysMSGHandle(main.get());
    KJTulVe::GetInst()->HandleMSG({NAV_OPEN_CHANNEL, 0, 0, 0});
    ASSERT_NE(Channel(), nullptr);
    // The item list can still be missing while the first document is on its way, so null is tested
    // before the count.
    ASSERT_TRUE(RunUntil([&] {
        return Channel()->NewsList() != nullptr && Channel()->NewsList()->GetListCount() == 12;
    }));
    EXPECT_EQ(Channel()->SubList()->GetListCount(), 3);
    EXPECT_NE(Channel()->ScrollBar()->IsVisible(), 0);
    EXPECT_FALSE(Channel()->IsFlashRunning());
    // The second sub-channel's list comes when it is chosen.
    Key(KEY_DOWN);
    ASSERT_TRUE(RunUntil([&] {
        return Channel()->NewsList()->GetListCount() == 3 && !Channel()->IsFlashRunning();
    }));
    Key(KEY_UP);
    // No message is delivered between the key and this check, so a network answer cannot have
    // filled the list.
    EXPECT_EQ(Channel()->NewsList()->GetListCount(), 12) << "read from the card";
    Key(KEY_RIGHT);
    Key(KEY_SOFT_LEFT);
    ASSERT_TRUE(RunUntil([&] { return Item() != nullptr; }));
    // The text, then the pictures one at a time.
    ASSERT_TRUE(RunUntil([&] { return Item()->Pages().HasPage(); }));
    EXPECT_FALSE(Item()->IsFlashRunning());
    // The pictures come in order, so the last one being loaded ends the wait; the loop below then
    // checks each of them.
    ASSERT_TRUE(RunUntil([&] {
        const auto& pics = Item()->Pages().Pictures();
        return pics.size() == 4 && pics.back().loaded;
    }));
    for (const KJNewsPages::Picture& p : Item()->Pages().Pictures()) {
        EXPECT_TRUE(p.loaded);
    }
    const std::vector<std::string> queries = FeedQueries();
    // This must stop the test when it fails, since end() - 5 below needs at least five entries.
    ASSERT_GE(queries.size(), 8u);
    const std::vector<std::string> last(queries.end() - 5, queries.end());
    EXPECT_EQ(last, (std::vector<std::string>{
                        kItem, "http://feed.korvalen.invalid/pics/2001/boats.jpg",
                        "http://feed.korvalen.invalid/pics/2001/quay.png",
                        "http://feed.korvalen.invalid/pics/2001/gulls.png",
                        "http://feed.korvalen.invalid/pics/2001/nets.png"}));
    // Every picture is shown whole on some page.
    std::vector<int> whole(4, 0);
    for (int turn = 0; turn < 10; ++turn) {
        // Delivers one batch, so that the page just turned to is handled before its pictures are
        // counted.
        RunUntil([] { return true; });
        for (const KJNewsPages::Placed& p : Item()->Placed()) {
            // A part of a picture adds nothing. The final count of 1 for each picture means that
            // it was whole on exactly one page, even if a piece of it also showed on another.
            whole[p.picture] += p.whole ? 1 : 0;
        }
        if (!Item()->Pages().HasNext()) {
            break;
        }
        Key(KEY_DOWN);
    }
    EXPECT_EQ(whole, (std::vector<int>{1, 1, 1, 1}));
    // Back to the same sub-channel and item.
    Key(KEY_SOFT_RIGHT);
    ASSERT_TRUE(RunUntil([&] { return Channel() != nullptr; }));
    EXPECT_EQ(Channel()->SubList()->GetIndex(), 0);
    EXPECT_EQ(Channel()->NewsList()->GetIndex(), 0);
    // Both indexes are 0, so the focus is what tells that the user is back in the item list and
    // not in the sub-channel list.
    EXPECT_NE(Channel()->NewsList()->IsFocus(), 0);
}
}  // namespace
