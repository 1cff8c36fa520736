/*
 * Ties one sent SMS to the status reports that follow it. Send holds the mutex across the
 * session's send, so a report arriving on the session's thread blocks in ReqId until the new id is
 * stored and can then be compared.
 */
#include "net/smsListener.h"

#include "net/KJLSMSClient.h"

#include <QString>

#include <cstdio>

int32_t smsListener::Send(ZMFMSession* session, const ZMFMMsg* msg, int32_t* result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reqId = session->send(msg, result);
    return m_reqId;
}

int32_t smsListener::ReqId() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reqId;
}

void smsListener::msgIncome(ZMFMMsg* msg) {
    printf("============== get a income SMS ================\n");
    const ZMFMEntry* from = msg->entry(0);
    // Holds the UTF-8 bytes in a local, because constData points into it and must stay valid for
    // the printf.
    QByteArray body = QString::fromStdU16String(msg->body()).toUtf8();
    printf("from:%s\n", from != nullptr ? from->address().c_str() : "");
    printf("time:%s\n", msg->timeStamp().c_str());
    printf("content: %s\n", body.constData());
    m_client->msgIncome(msg);
}

void smsListener::statusChanged(int32_t reqId, ZMFM::STATUS_T status) {
    printf("statusChanged,reqID:%d,sts:%d\n", reqId, static_cast<int>(status));
    // Reports for other sends are logged but do not reach the client.
    if (reqId != ReqId()) {
        return;
    }
    if (status == ZMFM::STATUS_SENT) {
        printf("====================== send SMS success!\n");
    } else if (status == ZMFM::STATUS_FAILED) {
        printf("====================== send SMS fail!\n");
    } else {
        printf("====================== send SMS status:%d\n", static_cast<int>(status));
    }
    m_client->statusChanged(reqId, status);
}
