#include "tests/support/KJRecordingSeams.h"

#include "net/KJNetDef.h"

#include <cstdio>

void KJCallLog::Add(const std::string& call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_all.push_back(call);
}

std::vector<std::string> KJCallLog::Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> fresh(m_all.begin() + static_cast<std::ptrdiff_t>(m_taken),
                                   m_all.end());
    m_taken = m_all.size();
    return fresh;
}

size_t KJCallLog::Count(const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (const std::string& call : m_all) {
        n += call.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return n;
}

std::string KJHexId(uintptr_t id) {
    char text[24];
    snprintf(text, sizeof(text), "0x%x", static_cast<unsigned>(id));
    return text;
}

int KJRecordingRootBoard::MSGHandle(_zTMSG msg) {
    Add("MSGHandle " + KJHexId(msg.id));
    return 1;
}

void KJRecordingNet::SetUserData(uint8_t kind, uint32_t userId, const char* password,
                                 const char* mobile) {
    Add("SetUserData " + std::to_string(kind) + " " + std::to_string(userId) + " " +
        (password != nullptr ? password : "-") + " " + (mobile != nullptr ? mobile : "-"));
}

uint32_t KJRecordingNet::ModifyUserInfo(const char* mobile, const char* password,
                                       const kjchar* nick) {
    std::string name = "-";
    if (nick != nullptr) {
        name.clear();
        for (const kjchar* c = nick; *c != 0; ++c) {
            name += static_cast<char>(*c);
        }
    }
    Add(std::string("ModifyUserInfo ") + (mobile != nullptr ? mobile : "-") + " " +
        (password != nullptr ? password : "-") + " " + name);
    return 1;
}

uint32_t KJRecordingNet::PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) {
    const bool text = (id == REQ_FEED_FILE || id == REQ_XML_FILE) && p1 != 0;
    std::string first = text ? "'" + std::string(reinterpret_cast<const char*>(p1)) + "'"
                             : std::to_string(p1);
    Add("PostMsg " + KJHexId(id) + " " + first + " " + std::to_string(p2) + " " +
        std::to_string(priority));
    return m_postResult;
}

void KJRecordingNet::SetUrlClassID(const char* classId) {
    Add(std::string("SetUrlClassID ") + (classId != nullptr ? classId : "-"));
}

void KJRecordingNet::StartLoadMission(uint32_t id, uint8_t on) {
    Add("StartLoadMission " + std::to_string(id) + " " + std::to_string(on));
}

uint32_t KJRecordingNet::UpdateMagList(uint32_t answerId, uint32_t p1, uint32_t p2) {
    Add("UpdateMagList " + KJHexId(answerId) + " " + std::to_string(p1) + " " + std::to_string(p2));
    return 1;
}

bool KJRecordingNet::GetMagFee(uint32_t magId, uint32_t& fee) {
    auto found = m_fees.find(magId);
    if (found == m_fees.end()) {
        return false;
    }
    fee = found->second;
    return true;
}

void KJRecordingPay::DoPayStart(_USER_PAYMENT* order) {
    Add("DoPayStart " + std::to_string(order != nullptr ? order->userId : 0));
}

void KJRecordingPay::DoGetConfig(_USER_PAYMENT_ACK* config) {
    Add(std::string("DoGetConfig ") + (config != nullptr ? "record" : "null"));
}

void KJRecordingWindow::SetTimer(uint32_t id, uint32_t intervalMs) {
    Add("SetTimer " + std::to_string(id) + " " + std::to_string(intervalMs));
}

int KJRecordingReceiver::OnSysMSGHandle(_zTMSG msg) {
    Add("OnSysMSGHandle " + KJHexId(msg.id));
    return 1;
}
