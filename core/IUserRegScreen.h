// The registration and login screen as the global state switches to it. Made by the installed
// screen factory, owned by the global state and deleted only through MSG_DELETE_REGISTRATION.
// Dispatcher thread (the first one is made on the GUI thread); screen lock held.
#pragma once

class IUserRegScreen {
public:
    virtual ~IUserRegScreen() = default;

    // Makes a password and asks for an automatic registration; 1.
    virtual int GoAutoLog() = 0;
    // Asks for a registration with the screen's account data.
    virtual void SendLoginMsg() = 0;
};
