/*
 * Stores the basic record first and goes on to the private settings only when that has succeeded.
 */
#include "tests/support/KJStoredUser.h"

#include "core/KJUserInfo.h"

#include <cstring>

bool KJStoreUser(uint32_t id, const char* password, uint32_t autoLogin) {
    _zBaseUserInof record{};
    record.userId = id;
    // The record starts zeroed, so stopping one byte short keeps a terminator; longer passwords
    // are cut.
    strncpy(record.password, password, sizeof(record.password) - 1);
    KJUserInfo* user = KJUserInfo::GetInst();
    if (user->SetBasicUserInfo(record) != 1 || user->WriteBaseUserInfo() != 1) {
        return false;
    }
    user->ChangePrivateIni([autoLogin](_zTPRIVATEINI& p) { p.autoLogin = autoLogin; });
    return user->WritePrivateIni() == 1;
}
