/*
 * Keeps the list of SMS services and hands each arrival or send failure to all of them. The list
 * is created by the first AddService, so the other methods treat a null list as empty. Access to
 * it is under m_lock, while the services are called from a copy after the lock is released.
 */
#include "net/KJSMSClient.h"

#include "core/KJList.h"
#include "net/KJSMSService.h"

#include <vector>

std::atomic<KJSMSClient*> KJSMSClient::s_instance{nullptr};

KJSMSClient* KJSMSClient::Instance() { return s_instance.load(); }

void KJSMSClient::SetInstance(KJSMSClient* client) { s_instance.store(client); }

// The lock must exist before the first method takes it.
KJSMSClient::KJSMSClient() { m_lock.CreateCriSection(); }

// Defined here because the header only declares KJList, and unique_ptr needs the full type to
// delete it.
KJSMSClient::~KJSMSClient() = default;

int KJSMSClient::AddService(KJSMSService* service) {
    KJCriLock lock(m_lock);
    if (!m_services) {
        m_services = std::make_unique<KJList>();
    }
    for (const KJList::Node* n = m_services->First(); n != nullptr; n = n->next) {
        if (n->value == service) {
            return 1;
        }
    }
    m_services->Add(service);
    return 1;
}

int KJSMSClient::DelService(KJSMSService* service) {
    KJCriLock lock(m_lock);
    return m_services ? m_services->Remove(service) : 0;
}

int KJSMSClient::ServiceCount() {
    KJCriLock lock(m_lock);
    return m_services ? static_cast<int>(m_services->Length()) : 0;
}

void KJSMSClient::OnEventOccur(_KJSMSEvent event, void* data, void*) {
    if (event != KJSMS_EVENT_SMS_ARRIVED && event != KJSMS_EVENT_SEND_FAILED) {
        return;
    }
    // A copy, so that a service may unregister from inside its call.
    std::vector<KJSMSService*> services;
    {
        KJCriLock lock(m_lock);
        for (const KJList::Node* n = m_services ? m_services->First() : nullptr; n != nullptr;
             n = n->next) {
            services.push_back(static_cast<KJSMSService*>(n->value));
        }
    }
    // A service removed after the copy was made still gets this event, so it must stay alive until
    // the loop is done.
    for (KJSMSService* service : services) {
        if (event == KJSMS_EVENT_SMS_ARRIVED) {
            service->OnRecvSMSMsg(static_cast<_KJSMSMsg*>(data));
        } else {
            service->OnSendFailed();
        }
    }
}
