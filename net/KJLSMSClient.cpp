/*
 * Sends text messages through a session that is opened on first use and then kept, and passes
 * arriving messages and send failures on to the registered services. The session, its listeners
 * and the latest request id are shared with the session's thread and guarded by m_sessionMutex.
 * The session is closed when the last service unregisters or the client is destroyed, and a later
 * send opens a new one.
 */
#include "net/KJLSMSClient.h"

#include "net/KJSMSService.h"
#include "net/smsListener.h"
#include "platform/ZMFMEntry.h"
#include "platform/ZSMSMsg.h"

#include <QString>

#include <cstdio>

namespace {
// A phone number: digits and '+' only, so that every unit is one character.
bool ToNumber(const kjchar* number, std::string& out) {
    out.clear();
    for (const kjchar* p = number; p != nullptr && *p != 0; ++p) {
        if ((*p < u'0' || *p > u'9') && *p != u'+') {
            return false;
        }
        out.push_back(static_cast<char>(*p));
    }
    // Accepts 1 to 32 characters, so a null or empty number is refused. After a failure, out may
    // hold the part read so far.
    return !out.empty() && out.size() <= 32;
}

std::u16string Text(const kjchar* text) { return text != nullptr ? std::u16string(text) : u""; }
} // namespace

KJLSMSClient::KJLSMSClient() {
    printf("====================KJLSMSClient::KJLSMSClient\tconstruct!\n");
}

KJLSMSClient::~KJLSMSClient() {
    printf("KJLSMSClient::~KJLSMSClient\n");
    CloseSession();
}

// The caller must hold m_sessionMutex. The session is stored only once its port is registered; on
// failure the local pointer frees it and the next send starts afresh.
ZMFMSession* KJLSMSClient::KeptSession() {
    if (m_session) {
        return m_session.get();
    }
    int32_t status = -1;
    std::unique_ptr<ZMFMSession> session(ZMFMSession::open(ZMFMSession::SESSION_SMS, &status));
    if (status != ZMFMSession::STATUS_OK || !session) {
        printf("Open session failed! errcode %d\n", static_cast<int>(status));
        return nullptr;
    }
    if (session->registerPort(m_port, 1) != 0) {
        printf("register fail!\n");
        return nullptr;
    }
    printf("register success!\n");
    m_session = std::move(session);
    return m_session.get();
}

int KJLSMSClient::SendSMS(const kjchar* number, const kjchar* text) {
    printf("KJLSMSClient::SendSMS\n");
    std::string to;
    if (!ToNumber(number, to)) {
        printf("send message  bad number............ \n");
        return 0;
    }
    // Held until m_reqId is stored, so a failure reported during the send waits in statusChanged
    // and is then compared with the new id.
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    ZMFMSession* session = KeptSession();
    if (session == nullptr) {
        return 0;
    }
    std::unique_ptr<ZSMSMsg> msg(ZSMSMsg::create(ZMFM::MSG_SMS));
    if (!msg) {
        printf("create ZSMSMsg failed!\n");
        return 0;
    }
    // Earlier listeners stay alive until CloseSession, because the session works with plain
    // pointers to them. Growth of the vector moves the owning pointers, not the listeners.
    m_listeners.push_back(std::make_unique<smsListener>(this));
    smsListener* listener = m_listeners.back().get();
    session->setListener(listener);
    msg->addEntry(ZMFMEntry(ZMFMEntry::KIND_PHONE, to));
    msg->setBody(Text(text));
    msg->setSrcPort(m_port);
    msg->setDstPort(m_port);
    // A nonzero start makes a Send that leaves the result untouched count as failed.
    int32_t result = 0x7F;
    m_reqId = listener->Send(session, msg.get(), &result);
    QByteArray body = QString::fromStdU16String(msg->body()).toUtf8();
    printf("send message  m_uPort = %d............ \n", m_port);
    printf("send message  %s %s............ \n", to.c_str(), body.constData());
    printf("send message  %s %s............ \n", to.c_str(), body.constData());
    if (result != 0) {
        printf("errorcode %d\n", static_cast<int>(result));
    }
    printf("send SUCESS \n");
    return result == 0 ? 1 : 0;
}

int KJLSMSClient::SendSMSUI(const kjchar*, const kjchar*) { return 0; }

int KJLSMSClient::RegisterEvent(KJSMSService* service, _KJSMSEvent) {
    return AddService(service);
}

int KJLSMSClient::UnRegister(KJSMSService* service) {
    printf("KJLSMSClient::UnRegister\n");
    if (DelService(service) == 0) {
        return 0;
    }
    if (ServiceCount() == 0) {
        CloseSession();
    }
    return 1;
}

// Both members are moved out under the lock and the listeners are destroyed only on return, after
// close has joined the thread that may call them. A second call finds no session and closes
// nothing.
void KJLSMSClient::CloseSession() {
    std::unique_ptr<ZMFMSession> session;
    std::vector<std::unique_ptr<smsListener>> listeners;
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        session = std::move(m_session);
        listeners = std::move(m_listeners);
        m_listeners.clear();
    }
    // Joins the session's thread, which may be waiting for the lock above.
    if (session) {
        session->close();
    }
}

// Takes ownership of msg and frees it on return. The record points into local strings, so a
// service that needs the text later must copy it.
void KJLSMSClient::msgIncome(ZMFMMsg* msg) {
    printf("KJLSMSClient::msgIncome\n");
    std::unique_ptr<ZMFMMsg> owned(msg);
    const ZMFMEntry* from = msg->entry(0);
    std::u16string number;
    for (char c : from != nullptr ? from->address() : std::string()) {
        // Going through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9
        // becomes 0x00E9, not 0xFFE9.
        number.push_back(static_cast<kjchar>(static_cast<unsigned char>(c)));
    }
    std::u16string body = msg->body();
    _KJSMSMsg record{number.c_str(), body.c_str()};
    OnEventOccur(KJSMS_EVENT_SMS_ARRIVED, &record, nullptr);
}

void KJLSMSClient::statusChanged(int32_t reqId, ZMFM::STATUS_T status) {
    printf("KJLSMSClient::statusChanged\n");
    if (status != ZMFM::STATUS_FAILED) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        // Only the latest send is tracked, so a failure reported for an earlier one is ignored.
        if (reqId != m_reqId) {
            return;
        }
    }
    // Called with the lock released, because a service that answers by calling SendSMS would
    // otherwise block on the same mutex.
    OnEventOccur(KJSMS_EVENT_SEND_FAILED, nullptr, nullptr);
}
