/*
 * Checks the text file form of SMS messages and the session that exchanges such files with the
 * device: sending writes a file to an outbox folder, and files in an inbox folder are delivered
 * for a registered port. Open() connects the session to a RecordingListener, which collects
 * messages and statuses under a mutex and lets a test wait for a given number of them. Settings in
 * device.conf choose the folders and force failures, so a test writes that file before it opens
 * the session.
 */
#include "platform/ZMFMSession.h"
#include "platform/ZSMSMsg.h"
#include "platform/ZSMSSession.h"
#include "platform/ZSMSListener.h"
#include "tests/support/KJDeviceRootFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
class RecordingListener : public ZSMSListener {
public:
    void msgIncome(ZMFMMsg* msg) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The listener takes ownership of the raw pointer, so a received message stays valid until
        // the listener is destroyed.
        m_income.emplace_back(msg);
        m_cond.notify_all();
    }
    void statusChanged(int32_t reqId, ZMFM::STATUS_T status) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back({reqId, status});
        m_cond.notify_all();
    }
    // Waits (bounded, for a stuck session) until count statuses or messages have arrived.
    bool WaitStatuses(size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Yields the condition's value even after a timeout, so a false result means too few
        // arrived; what came before the call counts too.
        return m_cond.wait_for(lock, std::chrono::seconds(20),
                               [&] { return m_statuses.size() >= count; });
    }
    bool WaitIncome(size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::seconds(20),
                               [&] { return m_income.size() >= count; });
    }

    std::mutex m_mutex;
    std::condition_variable m_cond;
    // Held in order of arrival and read directly by the tests once a wait has succeeded.
    std::vector<std::pair<int32_t, ZMFM::STATUS_T>> m_statuses;
    std::vector<std::unique_ptr<ZMFMMsg>> m_income;
};

std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error-code forms do not throw, so a folder that does not exist gives an empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting makes the result comparable with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first blank line ends the header, and what follows is the body.
std::string InboxFile(const std::string& from, uint16_t port, const std::string& body) {
    return "from=" + from + "\nto=13900000000\nsrc-port=123\ndst-port=" + std::to_string(port) +
           "\ntime=2026-01-01T00:00:00Z\n\n" + body;
}

std::unique_ptr<ZSMSMsg> Sms(const std::string& to, const std::u16string& body) {
    std::unique_ptr<ZSMSMsg> msg(ZSMSMsg::create(ZMFM::MSG_SMS));
    msg->addEntry(ZMFMEntry(ZMFMEntry::KIND_PHONE, to));
    msg->setBody(body);
    msg->setSrcPort(123);
    msg->setDstPort(123);
    return msg;
}

class ZSMSSessionTest : public KJDeviceRootFixture {
protected:
    // A gtest ASSERT cannot be used in a function that returns a value, so a null session is
    // handed back for the caller to check.
    std::unique_ptr<ZMFMSession> Open() {
        int32_t status = -1;
        std::unique_ptr<ZMFMSession> session(ZMFMSession::open(ZMFMSession::SESSION_SMS, &status));
        EXPECT_EQ(status, ZMFMSession::STATUS_OK);
        if (session) {
            session->setListener(&listener);
        }
        return session;
    }

    // A fixture member, so it outlives the sessions, which are locals of the tests.
    RecordingListener listener;
};
} // namespace

TEST(ZSMSMsgTest, FileFormRoundTrips) {
    std::unique_ptr<ZSMSMsg> sent = Sms("1065800", u"BUY 30 \u8ba2\u8d2d\nline two");
    sent->setSender("13900000000");
    std::unique_ptr<ZSMSMsg> back(ZSMSMsg::FromFile(sent->ToFile()));
    ASSERT_NE(back, nullptr);
    // Reading a file back gives the receiver's view: entry 0 is now the sender, not the recipient
    // 1065800 the message was built with.
    EXPECT_EQ(back->entry(0)->address(), "13900000000");
    EXPECT_EQ(back->body(), sent->body());
    EXPECT_EQ(back->srcPort(), 123);
    EXPECT_EQ(back->dstPort(), 123);
}

TEST(ZSMSMsgTest, RejectsWhatIsNoSms) {
    // These break one rule at a time. For example, 70000 does not fit a 16-bit port, and the last
    // body already has kMaxFileBytes characters, so its header takes the file over the limit.
    const std::string bad[] = {
        "from=1065800\nsrc-port=123\ndst-port=123\nbody without a blank line",
        "to=1\nsrc-port=123\ndst-port=123\n\nno sender",
        "from=abc\nsrc-port=123\ndst-port=123\n\nsender is no number",
        "from=1065800\nsrc-port=123\ndst-port=70000\n\nport too large",
        "from=1065800\nsrc-port=123\n\nno destination port",
        "from=1065800\nsrc-port=123\ndst-port=123\nno equals sign\n\nx",
        InboxFile("1065800", 123, std::string(ZSMSMsg::kMaxFileBytes, 'x')),
    };
    for (const std::string& file : bad) {
        std::unique_ptr<ZSMSMsg> msg(ZSMSMsg::FromFile(file));
        EXPECT_EQ(msg, nullptr) << file.substr(0, 60);
    }
    EXPECT_EQ(ZSMSMsg::create(2), nullptr);
}

TEST_F(ZSMSSessionTest, SendWritesOneFileAndReportsItsStatus) {
    std::unique_ptr<ZMFMSession> session = Open();
    ASSERT_NE(session, nullptr);
    // Starts at a value other than 0, so the check below shows that send() has set it.
    int32_t result = 0x7F;
    int32_t id = session->send(Sms("1065800", u"BUY 30 ABC").get(), &result);
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(listener.WaitStatuses(1));
    EXPECT_EQ(listener.m_statuses[0], std::make_pair(id, ZMFM::STATUS_SENT));
    std::string outbox = ZSMSSession::OutboxFolder();
    EXPECT_EQ(outbox, Root() + ZSMSSession::kDefaultOutbox);
    std::vector<std::string> files = Files(outbox);
    ASSERT_EQ(files.size(), 1u);
    std::string file = Read(outbox + "/" + files[0]);
    // rfind() with position 0 tests for a prefix. It ends at "time=" because the time differs from
    // run to run.
    EXPECT_EQ(file.rfind("from=13900000000\nto=1065800\nsrc-port=123\ndst-port=123\ntime=", 0), 0u);
    // Twelve characters are the newline that ends the header, the blank line's newline and the ten
    // of "BUY 30 ABC".
    EXPECT_EQ(file.substr(file.size() - 12), "\n\nBUY 30 ABC");
}

TEST_F(ZSMSSessionTest, ScriptedFailures) {
    WriteDeviceFile("/device.conf", "sms.open=fail\n");
    int32_t status = 0;
    EXPECT_EQ(ZMFMSession::open(ZMFMSession::SESSION_SMS, &status), nullptr);
    EXPECT_NE(status, ZMFMSession::STATUS_OK);
    EXPECT_EQ(ZMFMSession::open(5, &status), nullptr);

    // Replaces the earlier settings, so opening works again while registering and sending fail.
    WriteDeviceFile("/device.conf", "sms.register=fail\nsms.send=fail\nsms.outbox=/out\n");
    std::unique_ptr<ZMFMSession> session = Open();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->registerPort(123, 1), -1);
    int32_t result = 0x7F;
    int32_t id = session->send(Sms("1065800", u"x").get(), &result);
    // A scripted send failure is not reported here: the call itself succeeds, and STATUS_FAILED
    // reaches the listener later under the same id.
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(listener.WaitStatuses(1));
    EXPECT_EQ(listener.m_statuses[0], std::make_pair(id, ZMFM::STATUS_FAILED));
    EXPECT_TRUE(Files(Root() + "/out").empty());

    result = 0;
    ZSMSMsg noRecipient;
    // Without a recipient the failure is immediate: no id, and the status comes back through the
    // result argument.
    EXPECT_EQ(session->send(&noRecipient, &result), -1);
    EXPECT_EQ(result, ZMFM::STATUS_FAILED);
}

TEST_F(ZSMSSessionTest, InboxFilesForThePortReachTheListenerAndGo) {
    WriteDeviceFile("/device.conf", "sms.inbox=/in\n");
    // Written before 1.sms although it is expected second, so the delivery order must come from
    // the names.
    WriteDeviceFile("/in/2.sms", InboxFile("1065800", 123, "second"));
    WriteDeviceFile("/in/1.sms", InboxFile("1065800", 123, "first"));
    WriteDeviceFile("/in/3.sms", InboxFile("1065800", 9, "other port"));
    WriteDeviceFile("/in/4.sms", "garbage");
    WriteDeviceFile("/in/.5.sms.tmp", "being written");
    std::unique_ptr<ZMFMSession> session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(session->registerPort(123, 1), 0);
    ASSERT_TRUE(listener.WaitIncome(2));
    // Closed before the checks, so the messages and the folder are examined once the session has
    // ended.
    session->close();
    EXPECT_EQ(listener.m_income[0]->body(), u"first");
    EXPECT_EQ(listener.m_income[1]->body(), u"second");
    EXPECT_EQ(listener.m_income[0]->entry(0)->address(), "1065800");
    EXPECT_EQ(listener.m_income.size(), 2u);
    // The two delivered files and the unreadable 4.sms are gone. The file for port 9 stays, as
    // does the dot file, which stands for one still being written.
    EXPECT_EQ(Files(Root() + "/in"), (std::vector<std::string>{".5.sms.tmp", "3.sms"}));
}
