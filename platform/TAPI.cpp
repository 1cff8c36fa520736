/*
 * Answers the telephony client calls from the device settings alone, with a built-in identity when
 * none is set.
 */
#include "platform/TAPI.h"

#include "platform/DeviceSettings.h"

#include <cstring>
#include <string>

namespace {
constexpr const char* kDefaultImei = "351756051234566";
}

int TAPI_CLIENT_Init(int, int) { return DeviceSettings::GetInt("tapi_init", 0) < 0 ? -1 : 0; }

int TAPI_ACCE_GetImei(char* imei) {
    if (imei == nullptr) {
        return -1;
    }
    std::string id = DeviceSettings::Get("imei", kDefaultImei);
    // An identity of 40 characters is cut to 31, which leaves room for the zero.
    size_t n = id.size() < TAPI_IMEI_SIZE - 1 ? id.size() : TAPI_IMEI_SIZE - 1;
    memcpy(imei, id.data(), n);
    imei[n] = 0;
    return 0;
}

int TAPI_CLIENT_Fini() { return 0; }
