// The phone's network API: network profiles, the network service and its packet-data links. The
// service answers through NapiService, whose behaviour comes from the device settings. Link
// indications arrive as 112-byte little-endian records on the descriptor NAPI_Init returns.
// GUI thread only (the service delivers indications from that thread's event loop).
#pragma once

#include <cstddef>
#include <cstdint>

// One network profile as NAPI_ListAllProfile lists it: the zero-terminated UTF-8 name first.
struct NAPI_PROFILE {
    char name[64];
};
static_assert(sizeof(NAPI_PROFILE) == 64, "profile records are 64 bytes");

// Link indication record: offsets and the types the service sends.
constexpr size_t NAPI_IND_SIZE = 112;
constexpr size_t NAPI_IND_TYPE_AT = 0;    // uint16
constexpr size_t NAPI_IND_LINK_AT = 2;    // uint8
constexpr size_t NAPI_IND_CODE1_AT = 108; // uint16, failures only
constexpr size_t NAPI_IND_CODE2_AT = 110; // uint16, failures only
constexpr uint16_t NAPI_IND_LINK_PROGRESS = 5;
constexpr uint16_t NAPI_IND_LINK_CONNECTED = 16;
constexpr uint16_t NAPI_IND_LINK_FAILED = 17;

// Items of NAPI_GetDeviceInfo.
constexpr int32_t NAPI_DEVINFO_NAME = 0;    // interface name, UTF-8, up to 16 bytes
constexpr int32_t NAPI_DEVINFO_ADDRESS = 2; // IPv4 address, 4 bytes in network order

// Lists the profiles in the platform's order: fills at most *count records (the room given) and
// sets *count to the number that exist. 0, or -1 for bad arguments.
int32_t NAPI_ListAllProfile(NAPI_PROFILE* profiles, uint32_t* count);
// Starts the network service for this client: a handle (the indication descriptor) >= 0, or the
// service's negative answer (-200: the service will not run; the application goes on without).
int32_t NAPI_Init(int32_t mode);
int32_t NAPI_Fini(int32_t handle);
// Starts opening the link of a profile: the link id (> 0), or negative. The outcome arrives later
// as an indication.
int32_t NAPI_OpenLink(int32_t handle, const char* profileName);
int32_t NAPI_CloseLink(int32_t handle, int32_t linkId);
int32_t NAPI_Attach(int32_t handle, uint8_t number, const char* name);
int32_t NAPI_Hold(int32_t handle, uint8_t number, const char* name);
int32_t NAPI_Drop(int32_t handle, uint8_t number, const char* name);
int32_t NAPI_BindSocket2Link(int32_t handle, int32_t linkId, int32_t socket);
// Copies item of an open link into out (size bytes room): 0, or nonzero on failure.
int32_t NAPI_GetDeviceInfo(int32_t handle, int32_t linkId, int32_t item, void* out, uint32_t size);
