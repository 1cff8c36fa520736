// A message of the messaging framework: its type, address entries, body (16-bit text) and the
// time stamp given on arrival. Whoever holds the pointer deletes it (a listener owns what
// msgIncome hands it). One thread at a time.
#pragma once

#include "platform/ZMFMEntry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZMFM {
// Send status reported to a listener; the framework knows no others.
enum STATUS_T : int32_t { STATUS_SENT = 0, STATUS_FAILED = 127 };
constexpr int32_t MSG_SMS = 1;
} // namespace ZMFM

class ZMFMMsg {
public:
    explicit ZMFMMsg(int32_t type) : m_type(type) {}
    virtual ~ZMFMMsg() = default;

    int32_t type() const { return m_type; }
    void addEntry(const ZMFMEntry& entry) { m_entries.push_back(entry); }
    size_t entryCount() const { return m_entries.size(); }
    // Null past the last entry.
    const ZMFMEntry* entry(size_t index) const {
        return index < m_entries.size() ? &m_entries[index] : nullptr;
    }
    void setBody(const std::u16string& body) { m_body = body; }
    const std::u16string& body() const { return m_body; }
    void setTimeStamp(const std::string& stamp) { m_timeStamp = stamp; }
    const std::string& timeStamp() const { return m_timeStamp; }

private:
    int32_t m_type;
    std::vector<ZMFMEntry> m_entries;
    std::u16string m_body;
    std::string m_timeStamp;
};
