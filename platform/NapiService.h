// The network service behind the NAPI calls, standing in for the phone's. Each client opened by
// Open gets a socket pair: the client reads indications from its end, the service writes to the
// other. Everything the service answers comes from the device settings (keys in NapiService.cpp).
// Owns the clients until Close; GUI thread only (link outcomes are timed on its event loop).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class NapiService {
public:
    static constexpr size_t kNameMax = 63; // UTF-8 bytes of a profile name

    // The configured profile names in order, each cut to kNameMax bytes on a character boundary.
    static std::vector<std::string> Profiles();
    static bool IsProfile(const char* name);

    static int32_t Open();
    static int32_t Close(int32_t handle);
    static bool IsOpen(int32_t handle);

    static int32_t OpenLink(int32_t handle, const char* profileName);
    static int32_t CloseLink(int32_t handle, int32_t linkId);
    static bool IsLinkUp(int32_t handle, int32_t linkId);
    static int32_t DeviceInfo(int32_t item, void* out, uint32_t size);

    // Writes bytes to the client's end as the service does (tests use it to send any record,
    // whole, split or merged). True when all were written.
    static bool Deliver(int32_t handle, const void* bytes, size_t size);
    // Appends one indication record to out.
    static void AppendIndication(std::vector<uint8_t>& out, uint16_t type, uint8_t linkId,
                                 uint16_t code1 = 0, uint16_t code2 = 0);
};
