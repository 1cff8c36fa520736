// The 15-byte head in front of every packet body, exactly as it travels: packed, little-endian
// (the host is little-endian, so the record is copied to and from the wire as raw bytes).
#pragma once

#include <cstdint>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "XT_HEAD is copied as raw bytes and needs a little-endian host"
#endif

constexpr uint8_t XT_START_REQUEST = 0xF1;
constexpr uint8_t XT_START_REPLY = 0xF0;
constexpr uint16_t XT_VERSION = 1;
constexpr uint32_t XT_HEAD_SIZE = 15;

#pragma pack(push, 1)
struct XT_HEAD {
    uint8_t start;
    uint16_t version;
    uint16_t command;
    uint16_t sequence; // a reply carries the sequence number of the request it answers
    uint32_t userId;
    uint32_t bodyLength;
};
#pragma pack(pop)

static_assert(sizeof(XT_HEAD) == XT_HEAD_SIZE, "the head is 15 bytes on the wire");
