// Process-wide values exchanged between the screens and the network side, the device identity,
// the link state and the size check of downloaded data. Each value is written by one party and
// read by another; they are atomics so the unlocked access is no data race. Any thread.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

constexpr uint32_t NETERR_CONNECTING = 240;

void SetNetError(uint32_t code);
uint32_t GetNetError();
void SetUIErrCode(uint32_t code);
uint32_t GetUIErrCode();
void SetSDCardPath(const kjchar* path);
const kjchar* GetSDCardPath();
void SetXiaXinTime();
uint32_t GetXiaXinTime();
void SetDownNow(uint8_t flag);
uint8_t GetDownNow();

// Fills buf (at least 32 bytes) with the zero-terminated device identity; 0 when the telephony
// client cannot start.
int GetImei(uint8_t* buf);
int IsGPRSConnect();
// 0 while the device's link check fails; the status is left as the caller set it.
int GPRSConnect(int32_t* status);

// Kind 1 passes 3072-10240 bytes, kind 2 3072-262144, kind 3 up to 262144, others anything.
int IsAvailData(uint32_t kind, uint32_t size);

// Every value back to its start (KJProcessReset).
void ResetProcessValues();
