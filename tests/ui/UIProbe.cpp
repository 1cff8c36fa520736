/*
 * Turns what happens to a test element into lines of text that tests can compare. Probes and
 * handlers append to a log owned by the test, so sharing one log between several of them also
 * records the order in which they were called. Each line starts with the name given at
 * construction, and the chosen result is what the caller gets back from a message.
 */
#include "tests/ui/UIProbe.h"

#include "core/KJMsgID.h"

#include <cstdio>

std::string Describe(const _zTRECT& r) {
    char text[64];
    snprintf(text, sizeof text, "{%d,%d,%d,%d}", r.x, r.y, r.w, r.h);
    return text;
}

namespace {

std::string MsgText(const _zTMSG& msg) {
    char text[64];
    // p1 and p2 are cut to 32 signed bits, so a coordinate of -1 reads as -1. p3 is left out.
    snprintf(text, sizeof text, "%x(%d,%d)", static_cast<unsigned>(msg.id),
             static_cast<int32_t>(msg.p1), static_cast<int32_t>(msg.p2));
    return text;
}

}  // namespace

UIProbe::UIProbe(UILog& log, const std::string& name, uint32_t id, _zTSIZE size, int result)
    : UIBase(id), m_log(log), m_name(name), m_result(result) {
    AdjustArea(size);
}

void UIProbe::Show(KJScreenImage*, _zTPOINT origin) {
    m_log.push_back(m_name + " show@" + std::to_string(origin.x) + "," +
                    std::to_string(origin.y));
}

void UIProbe::Show(KJScreenImage*, _zTPOINT origin, _zTRECT clip) {
    m_log.push_back(m_name + " clip@" + std::to_string(origin.x) + "," +
                    std::to_string(origin.y) + Describe(clip));
}

int UIProbe::MSGHandle(_zTMSG msg) {
    m_last = msg;
    ++m_handled;
    m_log.push_back(m_name + " msg " + MsgText(msg));
    return m_result;
}

void UIProbe::OnFocusEvent(int focus) {
    m_log.push_back(m_name + (focus != 0 ? " focus" : " blur"));
    // The base class still has to run, or the probe would not behave as a normal element on a
    // focus change.
    UIBase::OnFocusEvent(focus);
}

UILogHandler::UILogHandler(UILog& log, const std::string& name, int result)
    : m_log(log), m_name(name), m_result(result) {}

int UILogHandler::OnUserMSGHandle(_zTMSG msg) {
    m_log.push_back(m_name + " user " + MsgText(msg));
    return m_result;
}
