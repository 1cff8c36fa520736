// A port-addressed SMS: a framework message with source and destination port, and its form as a
// file of the SMS centre's outbox and inbox. Owned by whoever holds the pointer; one thread at a
// time.
#pragma once

#include "platform/ZMFMMsg.h"

#include <cstdint>
#include <string>

class ZSMSMsg : public ZMFMMsg {
public:
    // Files larger than this are not SMS.
    static constexpr size_t kMaxFileBytes = 4096;

    ZSMSMsg() : ZMFMMsg(ZMFM::MSG_SMS) {}
    // A message of the given type; null for a type other than MSG_SMS.
    static ZSMSMsg* create(int32_t type);

    void setSrcPort(uint16_t port) { m_srcPort = port; }
    void setDstPort(uint16_t port) { m_dstPort = port; }
    uint16_t srcPort() const { return m_srcPort; }
    uint16_t dstPort() const { return m_dstPort; }
    void setSender(const std::string& number) { m_sender = number; }
    const std::string& sender() const { return m_sender; }

    // The file form: "key=value" lines (from, to, src-port, dst-port, time), a blank line, then
    // the body as UTF-8 to the end of the file. The first address entry is the recipient of a
    // sent message and the sender of an arrived one.
    std::string ToFile() const;
    // Parses an inbox file into a message whose first entry is its sender ("from"); null when the
    // file is not one.
    static ZSMSMsg* FromFile(const std::string& bytes);

private:
    uint16_t m_srcPort = 0;
    uint16_t m_dstPort = 0;
    std::string m_sender;
};
