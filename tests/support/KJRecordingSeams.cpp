/*
 * Turns calls on the core's seams into text lines that a test can compare. Each recording class
 * inherits KJCallLog, whose Add and Take share one mutex-guarded list. Methods with a result
 * answer a fixed value or one the test set beforehand, and the title lookups read the maps filled
 * by the setters without logging. The exact wording and spacing of the lines is what tests match,
 * so changing a format changes their expectations.
 */
#include "tests/support/KJRecordingSeams.h"

#include "net/KJNetDef.h"

#include <cstdio>

void KJCallLog::Add(const std::string& call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_all.push_back(call);
}

std::vector<std::string> KJCallLog::Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copies only the tail behind m_taken and leaves m_all whole, because Count searches the full
    // history.
    std::vector<std::string> fresh(m_all.begin() + static_cast<std::ptrdiff_t>(m_taken),
                                   m_all.end());
    m_taken = m_all.size();
    return fresh;
}

size_t KJCallLog::Count(const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (const std::string& call : m_all) {
        // Compares just the first prefix.size() characters, so "SwapUp" matches "SwapUp 2"; an
        // empty prefix matches each call.
        n += call.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return n;
}

std::string KJHexId(uintptr_t id) {
    char text[24];
    // The cast keeps the low 32 bits, at most 8 hex digits, which fit the buffer with the "0x".
    snprintf(text, sizeof(text), "0x%x", static_cast<unsigned>(id));
    return text;
}

int KJRecordingRootBoard::MSGHandle(_zTMSG msg) {
    Add("MSGHandle " + KJHexId(msg.id));
    return 1;
}

void KJRecordingNet::SetUserData(uint8_t kind, uint32_t userId, const char* password,
                                 const char* mobile) {
    // Null strings become "-", since a std::string must not be built from a null pointer. An empty
    // string stays empty and leaves two spaces in a row.
    Add("SetUserData " + std::to_string(kind) + " " + std::to_string(userId) + " " +
        (password != nullptr ? password : "-") + " " + (mobile != nullptr ? mobile : "-"));
}

namespace {
// Narrows each character to one byte up to the terminating zero, so only ASCII text survives
// unchanged. Callers check for null first.
std::string Ascii(const kjchar* text) {
    std::string out;
    for (const kjchar* c = text; *c != 0; ++c) {
        out += static_cast<char>(*c);
    }
    return out;
}
} // namespace

uint32_t KJRecordingNet::ModifyUserInfo(const char* mobile, const char* password,
                                       const kjchar* nick) {
    Add(std::string("ModifyUserInfo ") + (mobile != nullptr ? mobile : "-") + " " +
        (password != nullptr ? password : "-") + " " + (nick != nullptr ? Ascii(nick) : "-"));
    return 1;
}

uint32_t KJRecordingNet::SetNominateFriendData(const kjchar* name, uint8_t count,
                                              const char* number) {
    // The quotes tell an empty name ('') from a null one (-).
    Add("SetNominateFriendData " + (name != nullptr ? "'" + Ascii(name) + "'" : "-") + " " +
        std::to_string(count) + " " + (number != nullptr ? number : "-"));
    return m_nominateResult;
}

uint32_t KJRecordingNet::PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) {
    // For these two requests a nonzero p1 is the address of a C string, and the text is copied
    // into the log during the call. For other ids, or for 0, p1 is logged as a decimal number.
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
    // An unknown title gives false and leaves fee as the caller had it.
    if (found == m_fees.end()) {
        return false;
    }
    fee = found->second;
    return true;
}

bool KJRecordingNet::GetMagCharge(uint32_t magId, uint32_t& charge, uint32_t& fee) {
    if (!GetMagFee(magId, fee)) {
        return false;
    }
    // SetFee writes both maps together, so a title found by GetMagFee has its charge here too and
    // [] adds no entry.
    charge = m_charges[magId];
    return true;
}

void KJRecordingNet::AddMagToLoadingList(uint32_t issue, uint8_t kind) {
    Add("AddMagToLoadingList " + std::to_string(issue) + " " + std::to_string(kind));
}

bool KJRecordingNet::GetCoverFromMag(uint32_t issue, std::vector<uint8_t>& bytes) {
    auto found = m_covers.find(issue);
    if (found == m_covers.end()) {
        return false;
    }
    // The caller gets a copy, so changing it doesn't alter the cover kept for later calls.
    bytes = found->second;
    return true;
}

void KJRecordingPay::DoPayStart(KJPayOrder order) {
    // A null order is logged as user 0, the same line as an order whose userId is 0.
    Add("DoPayStart " + std::to_string(order != nullptr ? order->userId : 0));
}

void KJRecordingPay::DoGetConfig(KJPayConfig config) {
    // Only whether a record came is logged, not its content.
    Add(std::string("DoGetConfig ") + (config != nullptr ? "record" : "null"));
}

void KJRecordingWindow::SetTimer(uint32_t id, uint32_t intervalMs) {
    Add("SetTimer " + std::to_string(id) + " " + std::to_string(intervalMs));
}

int KJRecordingReceiver::OnSysMSGHandle(_zTMSG msg) {
    Add("OnSysMSGHandle " + KJHexId(msg.id));
    return 1;
}
