/*
 * Converts a message to and from its file form. ToFile writes the header lines, a blank line and
 * the body; FromFile splits at the first blank line, checks the sender and both ports, and returns
 * a message only when all three hold.
 */
#include "platform/ZSMSMsg.h"

#include <QString>

#include <cstdlib>
#include <memory>

namespace {
// At most five digits are accepted, so strtoul cannot overflow; 65535 passes and 65536 does not.
// port is written only on success.
bool ParsePort(const std::string& text, uint16_t& port) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    unsigned long n = strtoul(text.c_str(), nullptr, 10);
    if (n > 0xFFFF) {
        return false;
    }
    port = static_cast<uint16_t>(n);
    return true;
}

bool IsNumber(const std::string& text) {
    return !text.empty() && text.size() <= 32 &&
           text.find_first_not_of("+0123456789") == std::string::npos;
}
} // namespace

ZSMSMsg* ZSMSMsg::create(int32_t type) {
    return type == ZMFM::MSG_SMS ? new ZSMSMsg() : nullptr;
}

std::string ZSMSMsg::ToFile() const {
    const ZMFMEntry* to = entry(0);
    std::string out;
    out += "from=" + m_sender + "\n";
    out += "to=" + (to != nullptr ? to->address() : std::string()) + "\n";
    out += "src-port=" + std::to_string(m_srcPort) + "\n";
    out += "dst-port=" + std::to_string(m_dstPort) + "\n";
    // The second newline makes the blank line that FromFile searches for. Later blank lines belong
    // to the body.
    out += "time=" + timeStamp() + "\n\n";
    const std::u16string& text = body();
    QByteArray utf8 =
        QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toUtf8();
    out.append(utf8.constData(), static_cast<size_t>(utf8.size()));
    return out;
}

ZSMSMsg* ZSMSMsg::FromFile(const std::string& bytes) {
    if (bytes.size() > kMaxFileBytes) {
        return nullptr;
    }
    size_t end = bytes.find("\n\n");
    if (end == std::string::npos) {
        return nullptr;
    }
    std::unique_ptr<ZSMSMsg> msg(new ZSMSMsg());
    std::string from;
    bool src = false;
    bool dst = false;
    size_t at = 0;
    // end is the newline that closes the last header line. After that line, at is end + 1 and the
    // loop stops; the body starts at end + 2.
    while (at < end) {
        size_t nl = bytes.find('\n', at);
        std::string line = bytes.substr(at, nl - at);
        at = nl + 1;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            return nullptr;
        }
        std::string key = line.substr(0, eq);
        // Only the first = splits the line, so a value may contain more of them.
        std::string value = line.substr(eq + 1);
        if (key == "from") {
            from = value;
        } else if (key == "src-port") {
            src = ParsePort(value, msg->m_srcPort);
        } else if (key == "dst-port") {
            dst = ParsePort(value, msg->m_dstPort);
        } else if (key == "time") {
            // Other keys, such as to, are passed over. When a key is repeated, its last line
            // counts.
            msg->setTimeStamp(value);
        }
    }
    if (!IsNumber(from) || !src || !dst) {
        return nullptr;
    }
    msg->addEntry(ZMFMEntry(ZMFMEntry::KIND_PHONE, from));
    msg->setSender(from);
    QString body = QString::fromUtf8(bytes.data() + end + 2, static_cast<qsizetype>(bytes.size() - end - 2));
    msg->setBody(body.toStdU16String());
    return msg.release();
}
