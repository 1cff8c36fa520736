/*
 * Chooses the session for the type asked for and reports the outcome through status when the
 * caller gave a place for it.
 */
#include "platform/ZMFMSession.h"

#include "platform/DeviceSettings.h"
#include "platform/ZSMSSession.h"

ZMFMSession* ZMFMSession::open(int32_t type, int32_t* status) {
    int32_t code = STATUS_OK;
    ZMFMSession* session = nullptr;
    // Tested first, so a wrong type is reported even when sms.open says fail.
    if (type != SESSION_SMS) {
        code = STATUS_BAD_TYPE;
    } else if (DeviceSettings::Get("sms.open", "ok") == "fail") {
        code = STATUS_UNAVAILABLE;
    } else {
        session = new ZSMSSession();
    }
    if (status != nullptr) {
        *status = code;
    }
    return session;
}
