/*
 * Checks arguments at the C-style boundary and hands the calls to NapiService, which holds the
 * clients and their links. A handle comes first, then a link; binding a socket and reading device
 * info work only while that link is up.
 */
#include "platform/NAPI.h"

#include "platform/NapiService.h"

#include <cstring>
#include <string>
#include <vector>

int32_t NAPI_ListAllProfile(NAPI_PROFILE* profiles, uint32_t* count) {
    // Null profiles with *count 0 is allowed: the caller learns the number of profiles and can
    // size its array.
    if (count == nullptr || (profiles == nullptr && *count > 0)) {
        return -1;
    }
    std::vector<std::string> names = NapiService::Profiles();
    for (uint32_t i = 0; i < *count && i < names.size(); ++i) {
        memset(profiles[i].name, 0, sizeof(profiles[i].name));
        // Profiles() cuts names to 63 bytes, so the cleared 64-byte field keeps a terminating
        // zero.
        memcpy(profiles[i].name, names[i].data(), names[i].size());
    }
    *count = static_cast<uint32_t>(names.size());
    return 0;
}

int32_t NAPI_Init(int32_t) {
    return NapiService::Open();
}

int32_t NAPI_Fini(int32_t handle) {
    return NapiService::Close(handle);
}

int32_t NAPI_OpenLink(int32_t handle, const char* profileName) {
    return NapiService::OpenLink(handle, profileName);
}

int32_t NAPI_CloseLink(int32_t handle, int32_t linkId) {
    return NapiService::CloseLink(handle, linkId);
}

namespace {
// Shared by attach, hold and drop, which change no state here.
int32_t ProfileCall(int32_t handle, const char* name) {
    return NapiService::IsOpen(handle) && NapiService::IsProfile(name) ? 0 : -1;
}
} // namespace

int32_t NAPI_Attach(int32_t handle, uint8_t, const char* name) {
    return ProfileCall(handle, name);
}

int32_t NAPI_Hold(int32_t handle, uint8_t, const char* name) {
    return ProfileCall(handle, name);
}

int32_t NAPI_Drop(int32_t handle, uint8_t, const char* name) {
    return ProfileCall(handle, name);
}

int32_t NAPI_BindSocket2Link(int32_t handle, int32_t linkId, int32_t socket) {
    // The socket itself is left as it is; only the arguments are checked.
    return socket >= 0 && NapiService::IsLinkUp(handle, linkId) ? 0 : -1;
}

int32_t NAPI_GetDeviceInfo(int32_t handle, int32_t linkId, int32_t item, void* out, uint32_t size) {
    if (!NapiService::IsLinkUp(handle, linkId)) {
        return -1;
    }
    return NapiService::DeviceInfo(item, out, size);
}
