// Test elements of the toolkit: a probe that logs what its board does to it (messages, focus
// events, drawing) into a shared log and answers messages with a chosen result, and a user-message
// handler that logs what reaches it.
#pragma once

#include "ui/UIBase.h"
#include "ui/UIUserMsgHandle.h"

#include <string>
#include <vector>

using UILog = std::vector<std::string>;

std::string Describe(const _zTRECT& r);

class UIProbe : public UIBase {
public:
    UIProbe(UILog& log, const std::string& name, uint32_t id, _zTSIZE size, int result = 0);

    void MakeOverlay() { m_overlay = 1; }
    void SetKeyFocus(int on) { m_keyFocus = on; }
    void SetResult(int result) { m_result = result; }
    // The last message handed to the probe.
    const _zTMSG& Last() const { return m_last; }
    int Handled() const { return m_handled; }

    void Show(KJScreenImage* img, _zTPOINT origin) override;
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;
    void OnFocusEvent(int focus) override;

private:
    UILog& m_log;
    std::string m_name;
    int m_result;
    _zTMSG m_last{};
    int m_handled = 0;
};

class UILogHandler : public UIUserMsgHandle {
public:
    UILogHandler(UILog& log, const std::string& name, int result);
    int OnUserMSGHandle(_zTMSG msg) override;

private:
    UILog& m_log;
    std::string m_name;
    int m_result;
};
