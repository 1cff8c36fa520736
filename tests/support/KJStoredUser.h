// Writes a user record and its private settings to the device, as a user who logged in before
// leaves them; true when both were written.
#pragma once

#include <cstdint>

bool KJStoreUser(uint32_t id, const char* password, uint32_t autoLogin);
