/*
 * Tests the SMS client at two levels. The base class's service list and event dispatch run through
 * a stub whose sends do nothing, and then the device client runs against files under the fixture's
 * device root. A recording service is the listener in both: it logs call order to a list shared
 * between recorders and message contents to its own vectors. Where a session delivers the SMS, the
 * test has to wait on the recorder before it reads those vectors.
 */
#include "net/KJLSMSClient.h"
#include "net/KJSMSClient.h"
#include "net/KJSMSService.h"
#include "platform/ZSMSSession.h"
#include "tests/support/KJDeviceRootFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {
// The shared log shows the order across several recorders, the vectors show what one of them
// received. The log may be null, and then only contents are kept.
class RecordingService : public KJSMSService {
public:
    explicit RecordingService(std::vector<std::string>* calls, std::string name)
        : m_calls(calls), m_name(std::move(name)) {}
    void OnRecvSMSMsg(_KJSMSMsg* msg) override {
        // The mutex belongs to this recorder and not to the shared log, so recorders that share
        // one log must be called from a single thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        numbers.push_back(msg->number);
        bodies.push_back(msg->body);
        if (m_calls != nullptr) {
            m_calls->push_back(m_name + " sms");
        }
        m_cond.notify_all();
    }
    void OnSendFailed() override {
        if (m_calls != nullptr) {
            m_calls->push_back(m_name + " failed");
        }
    }
    // The predicate is checked before any waiting, so an SMS that came before the call counts too.
    // Gives false after 20 seconds without enough of them.
    bool WaitSms(size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::seconds(20),
                               [&] { return bodies.size() >= count; });
    }

    std::vector<std::u16string> numbers;
    std::vector<std::u16string> bodies;

private:
    std::vector<std::string>* m_calls;
    std::string m_name;
    std::mutex m_mutex;
    std::condition_variable m_cond;
};

class ListOnlyClient : public KJSMSClient {
public:
    int SendSMS(const kjchar*, const kjchar*) override { return 0; }
    int SendSMSUI(const kjchar*, const kjchar*) override { return 0; }
    int RegisterEvent(KJSMSService* service, _KJSMSEvent) override { return AddService(service); }
    int UnRegister(KJSMSService* service) override { return DelService(service); }
};

using KJLSMSClientTest = KJDeviceRootFixture;
} // namespace

TEST(KJSMSClientTest, ListedServicesHearEventsInOrder) {
    std::vector<std::string> calls;
    RecordingService a(&calls, "a");
    RecordingService b(&calls, "b");
    ListOnlyClient client;
    EXPECT_EQ(client.ServiceCount(), 0);
    EXPECT_EQ(client.DelService(&a), 0);
    EXPECT_EQ(client.AddService(&a), 1);
    EXPECT_EQ(client.AddService(&b), 1);
    // A second add of the same service reports 1 but leaves one entry, which is why the count
    // stays 2 and "a sms" is logged once.
    EXPECT_EQ(client.AddService(&a), 1);
    EXPECT_EQ(client.ServiceCount(), 2);
    _KJSMSMsg msg{u"1065800", u"hello"};
    client.OnEventOccur(KJSMS_EVENT_SMS_ARRIVED, &msg, nullptr);
    client.OnEventOccur(KJSMS_EVENT_SEND_FAILED, nullptr, nullptr);
    // The value 7 reaches neither handler: the four log entries come from the two events before
    // it.
    client.OnEventOccur(static_cast<_KJSMSEvent>(7), &msg, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a sms", "b sms", "a failed", "b failed"}));
    EXPECT_EQ(client.DelService(&a), 1);
    EXPECT_EQ(client.DelService(&a), 0);
    EXPECT_EQ(client.ServiceCount(), 1);

    EXPECT_EQ(KJSMSClient::Instance(), nullptr);
    KJSMSClient::SetInstance(&client);
    EXPECT_EQ(KJSMSClient::Instance(), &client);
    // The client lives on this stack frame, so the global pointer has to be reset before the test
    // returns.
    KJSMSClient::SetInstance(nullptr);
}

TEST_F(KJLSMSClientTest, SendFailuresGiveZero) {
    KJLSMSClient client;
    // The first two numbers, one with a letter and one empty, are refused before this test has
    // written any failing device.conf.
    EXPECT_EQ(client.SendSMS(u"10658x", u"text"), 0);
    EXPECT_EQ(client.SendSMS(u"", u"text"), 0);
    EXPECT_EQ(client.SendSMSUI(u"1065800", u"text"), 0);
    WriteDeviceFile("/device.conf", "sms.open=fail\n");
    EXPECT_EQ(client.SendSMS(u"1065800", u"text"), 0);
    WriteDeviceFile("/device.conf", "sms.register=fail\n");
    EXPECT_EQ(client.SendSMS(u"1065800", u"text"), 0);
    RecordingService service(nullptr, "s");
    EXPECT_EQ(client.UnRegister(&service), 0);
}

TEST_F(KJLSMSClientTest, AnSmsOnThePortReachesTheRegisteredServices) {
    KJLSMSClient client;
    RecordingService service(nullptr, "s");
    EXPECT_EQ(client.RegisterEvent(&service, KJSMS_EVENT_SMS_ARRIVED), 1);
    // Registering twice keeps one list entry, so the single UnRegister at the end brings the count
    // to 0.
    EXPECT_EQ(client.RegisterEvent(&service, KJSMS_EVENT_SMS_ARRIVED), 1);
    EXPECT_EQ(client.ServiceCount(), 1);
    ASSERT_EQ(client.SendSMS(u"1065800", u"BUY 30 ABC"), 1);
    // Written aside and renamed, as the centre does, so the session never reads half of it.
    WriteDeviceFile(std::string(ZSMSSession::kDefaultInbox) + "/.1.tmp",
                    "from=1065800\nto=13900000000\nsrc-port=123\ndst-port=123\ntime=t\n\n"
                    "\xe6\x88\x90\xe5\x8a\x9f OK");
    std::filesystem::rename(ZSMSSession::InboxFolder() + "/.1.tmp",
                            ZSMSSession::InboxFolder() + "/1.sms");
    // An assertion, because the [0] reads below would be out of range if nothing had arrived.
    ASSERT_TRUE(service.WaitSms(1));
    EXPECT_EQ(service.numbers[0], u"1065800");
    // The six escaped bytes in the file are UTF-8 for U+6210 and U+529F, three bytes each, so the
    // body was converted to UTF-16 on the way.
    EXPECT_EQ(service.bodies[0], u"\u6210\u529f OK");
    EXPECT_EQ(client.UnRegister(&service), 1);
    EXPECT_EQ(client.ServiceCount(), 0);
}
