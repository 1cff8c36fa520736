/*
 * Passes texts, line ends and numbers on to a single KJLogFile; LogS reaches it through the shared
 * instance, which GetInst creates on demand.
 */
#include "core/pvxDebugLog.h"

#include "core/KJProcessObject.h"

namespace {
KJProcessObject<pvxDebugLog> g_instance;
} // namespace

pvxDebugLog* pvxDebugLog::GetInst() {
    return g_instance.Get([] { return new pvxDebugLog(); });
}

void pvxDebugLog::Reset() { delete g_instance.Take(); }

pvxDebugLog::pvxDebugLog() : m_file(u"E:\\pvxDebugLog.txt") {}

void pvxDebugLog::LogS(const kjchar* text) {
    GetInst()->LogString(text);
}

void pvxDebugLog::LogString(const kjchar* text) {
    m_file.Write(text);
}

void pvxDebugLog::LogN() {
    const kjchar end[] = {13, 10};
    // The length is given because the array has no terminating zero.
    m_file.Write(end, 2);
}

void pvxDebugLog::LogNumber(uint32_t value) {
    m_file.WriteNumber(value);
}
