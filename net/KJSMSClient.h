// The SMS client: sends SMS and hands the events of its session to the services listed with it.
// The list is the client's (the services are not). One registered client per process (Instance),
// set by the composition root, which keeps it for the process. Any thread; the list is locked,
// and services are called without the lock held.
#pragma once

#include "core/KJCriSection.h"
#include "core/KJTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>

class KJList;
class KJSMSService;

enum _KJSMSEvent : int32_t {
    KJSMS_EVENT_SMS_ARRIVED = 2, // data: the _KJSMSMsg
    KJSMS_EVENT_SEND_FAILED = 3  // data: none
};

class KJSMSClient {
public:
    static KJSMSClient* Instance();
    static void SetInstance(KJSMSClient* client);

    KJSMSClient();
    virtual ~KJSMSClient();
    KJSMSClient(const KJSMSClient&) = delete;
    KJSMSClient& operator=(const KJSMSClient&) = delete;

    // 1 sent (handed to the platform), 0 failed.
    virtual int SendSMS(const kjchar* number, const kjchar* text) = 0;
    virtual int SendSMSUI(const kjchar* number, const kjchar* text) = 0;
    virtual int RegisterEvent(KJSMSService* service, _KJSMSEvent event) = 0;
    virtual int UnRegister(KJSMSService* service) = 0;

    // 1; a service already listed is not listed twice.
    int AddService(KJSMSService* service);
    int DelService(KJSMSService* service);
    int ServiceCount();
    void OnEventOccur(_KJSMSEvent event, void* data, void* unused);

private:
    static std::atomic<KJSMSClient*> s_instance;

    KJCriSection m_lock;
    std::unique_ptr<KJList> m_services;
};
