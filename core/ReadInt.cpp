/*
 * Assembles little-endian integers from an open file. The eight typed readers all go through
 * ReadLE, where the type of the variable fixes both the number of bytes asked for and the width of
 * the result.
 */
#include "core/ReadInt.h"

namespace {
template <typename T> int32_t ReadLE(KJFile* file, T& value) {
    if (file == nullptr || !file->IsOpen()) {
        return 0;
    }
    uint8_t bytes[sizeof(T)];
    int32_t got = file->read(bytes, sizeof(T));
    // A short or failed read passes its result on and leaves the variable untouched.
    if (got != static_cast<int32_t>(sizeof(T))) {
        return got;
    }
    uint64_t v = 0;
    // Highest byte first: bytes 34 12 give 0x12, then 0x1234.
    for (size_t i = sizeof(T); i > 0; --i) {
        v = (v << 8) | bytes[i - 1];
    }
    value = static_cast<T>(v);
    return got;
}
} // namespace

int32_t ReadInt8(KJFile* file, int8_t& value) {
    return ReadLE(file, value);
}
int32_t ReadUInt8(KJFile* file, uint8_t& value) {
    return ReadLE(file, value);
}
int32_t ReadInt16(KJFile* file, int16_t& value) {
    return ReadLE(file, value);
}
int32_t ReadUInt16(KJFile* file, uint16_t& value) {
    return ReadLE(file, value);
}
int32_t ReadInt32(KJFile* file, int32_t& value) {
    return ReadLE(file, value);
}
int32_t ReadUInt32(KJFile* file, uint32_t& value) {
    return ReadLE(file, value);
}
int32_t ReadInt64(KJFile* file, int64_t& value) {
    return ReadLE(file, value);
}
int32_t ReadUInt64(KJFile* file, uint64_t& value) {
    return ReadLE(file, value);
}
