// The SMS client over the platform's SMS session, on port 123. The first send opens the session
// and keeps it (with one listener per send) until the last service unregisters or the client is
// deleted. Made by the composition root and registered as the instance; lives for the process.
// Sends come from the dispatcher and the session's thread; the session's events arrive on it.
#pragma once

#include "net/KJSMSClient.h"
#include "platform/ZMFMListener.h"
#include "platform/ZMFMSession.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class smsListener;

class KJLSMSClient : public KJSMSClient, public ZMFMListener {
public:
    static constexpr uint16_t kPort = 123;

    KJLSMSClient();
    ~KJLSMSClient() override;

    int SendSMS(const kjchar* number, const kjchar* text) override;
    int SendSMSUI(const kjchar* number, const kjchar* text) override;
    // Lists the service (once) for the arrived SMS and failed sends.
    int RegisterEvent(KJSMSService* service, _KJSMSEvent event) override;
    int UnRegister(KJSMSService* service) override;

    // The kept session's events, handed on by its listeners: an arrived SMS (owned from here)
    // goes to every listed service; a failed status of the last send is reported to them.
    void msgIncome(ZMFMMsg* msg) override;
    void statusChanged(int32_t reqId, ZMFM::STATUS_T status) override;

private:
    // The kept session, opened and port registered when missing; null on failure.
    ZMFMSession* KeptSession();
    void CloseSession();

    std::mutex m_sessionMutex;
    std::unique_ptr<ZMFMSession> m_session;
    std::vector<std::unique_ptr<smsListener>> m_listeners;
    uint16_t m_port = kPort;
    int32_t m_reqId = -1;
};
