/*
 * Turns narrow text, numbers and elapsed seconds into lines of one log file. LogS widens and
 * LogNumber formats in decimal; both finish in LogString, which adds the line end. LogTime logs
 * the seconds since m_start, so StartTime has to run first: until then m_start is 0 and the line
 * shows the full epoch time.
 */
#include "core/FileLog.h"

#include "core/KJProcessObject.h"
#include "core/kjstr.h"
#include "platform/DeviceRoot.h"

#include <QString>

#include <ctime>
#include <string>

namespace {
const char kLogFile[] = "/mmc/mmca1/.system/QTDownLoad/kjreader/kjlog.txt";

std::u16string LogPath() {
    return QString::fromLocal8Bit(DeviceRoot::Map(kLogFile).c_str()).toStdU16String();
}
} // namespace

namespace {
KJProcessObject<FileLog> g_instance;
} // namespace

FileLog* FileLog::GetInst() {
    return g_instance.Get([] { return new FileLog(); });
}

void FileLog::Reset() { delete g_instance.Take(); }

FileLog::FileLog() : m_file(LogPath().c_str()) {}

void FileLog::LogS(const char* text) {
    if (text == nullptr) {
        return;
    }
    kjchar wide[kNarrowUnits + 1];
    uint32_t n = 0;
    for (; n < kNarrowUnits && text[n] != 0; ++n) {
        // Through uint8_t, so that byte 0xE9 becomes 0x00E9 and is not sign-extended where char is
        // signed.
        wide[n] = static_cast<uint8_t>(text[n]);
    }
    wide[n] = 0;
    LogString(wide);
}

void FileLog::LogString(const kjchar* text) {
    const kjchar end[] = {10, 13};
    m_file.Write(text);
    m_file.Write(end, 2);
}

void FileLog::LogNumber(uint32_t value) {
    // The largest value, 4294967295, takes ten digits and a terminator.
    kjchar digits[12];
    KJI2W(value, digits, 10);
    LogString(digits);
}

uint32_t FileLog::TimeNow() const {
    return static_cast<uint32_t>(time(nullptr));
}

uint32_t FileLog::StartTime() {
    m_start.store(TimeNow());
    return m_start.load();
}

void FileLog::LogTime() {
    LogTime(m_start.load());
}

void FileLog::LogTime(uint32_t t) {
    LogNumber(TimeNow() - t);
}
