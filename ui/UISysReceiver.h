// The switch that makes a screen the one system-message receiver of the application queue. The
// application singleton's side installs it at start-up; until then a switch request is dropped.
// Tests install a recording one. Installed before the dispatcher runs; used on the dispatcher.
#pragma once

class SysMSGInterface;

class UISysReceiver {
public:
    virtual void SetSysMSGHandle(SysMSGInterface* receiver) = 0;

    // Null uninstalls.
    static void Install(UISysReceiver* receiver);
    // Hands the receiver to the installed switch, if any.
    static void Switch(SysMSGInterface* receiver);

protected:
    ~UISysReceiver() = default;
};
