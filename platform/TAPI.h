// The telephony client calls the reader uses to read the device identity. The identity and
// whether the client starts come from the device settings ("imei", "tapi_init"). Any thread.
#pragma once

#include <cstddef>

constexpr size_t TAPI_IMEI_SIZE = 32;  // buffer size callers provide, terminator included

// 0 on success, -1 when the client cannot start.
int TAPI_CLIENT_Init(int a, int b);
// Writes the zero-terminated identity (at most TAPI_IMEI_SIZE - 1 characters); 0 on success.
int TAPI_ACCE_GetImei(char* imei);
int TAPI_CLIENT_Fini();
