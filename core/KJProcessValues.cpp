/*
 * Keeps process-wide values in separate atomics and answers questions about the device, the link
 * and download sizes. Each value is whole on its own, but two read in a row may belong to
 * different moments. The reset restores the starting values and also resets LinkCheck, whose
 * result GPRSConnect passes on.
 */
#include "core/KJProcessValues.h"

#include "platform/LinkCheck.h"
#include "platform/TAPI.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<uint32_t> g_netError{NETERR_CONNECTING};
std::atomic<uint32_t> g_uiError{0};
std::atomic<const kjchar*> g_cardPath{nullptr};
std::atomic<uint32_t> g_offlineTime{0};
std::atomic<uint8_t> g_downNow{0};
} // namespace

void SetNetError(uint32_t code) { g_netError.store(code); }
uint32_t GetNetError() { return g_netError.load(); }
void SetUIErrCode(uint32_t code) { g_uiError.store(code); }
uint32_t GetUIErrCode() { return g_uiError.load(); }
// Stores the pointer, not the text, so the text must stay alive for as long as a reader may use
// it.
void SetSDCardPath(const kjchar* path) { g_cardPath.store(path); }
const kjchar* GetSDCardPath() { return g_cardPath.load(); }
void SetXiaXinTime() {}
uint32_t GetXiaXinTime() { return g_offlineTime.load(); }
void SetDownNow(uint8_t flag) { g_downNow.store(flag); }
uint8_t GetDownNow() { return g_downNow.load(); }

void ResetProcessValues() {
    g_netError.store(NETERR_CONNECTING);
    g_uiError.store(0);
    g_cardPath.store(nullptr);
    g_offlineTime.store(0);
    g_downNow.store(0);
    LinkCheck::Reset();
}

int GetImei(uint8_t* buf) {
    int r = TAPI_CLIENT_Init(0, 0);
    // A failed start returns before the Fini call, which is paired only with a start that worked.
    if (r == -1) {
        printf("TAPI client init failed. %d\n", r);
        return 0;
    }
    auto* text = reinterpret_cast<char*>(buf);
    TAPI_ACCE_GetImei(text);
    printf("The IMEI is %s.\n", text);
    TAPI_CLIENT_Fini();
    return 1;
}

int IsGPRSConnect() { return 1; }

int GPRSConnect(int32_t* /*status*/) { return LinkCheck::Check(); }

// Both ends of a range pass: kind 1 takes 3072 but not 3071. Kind 3 has no lower bound, so size 0
// passes.
int IsAvailData(uint32_t kind, uint32_t size) {
    switch (kind) {
    case 1:
        return (size >= 3072 && size <= 10240) ? 1 : 0;
    case 2:
        return (size >= 3072 && size <= 262144) ? 1 : 0;
    case 3:
        return size <= 262144 ? 1 : 0;
    default:
        return 1;
    }
}
