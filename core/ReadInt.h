// Little-endian integer reads from an open KJFile. Each returns what KJFile::read returned (the
// byte count), 0 for a null or unopened file; the variable is set only by a whole read.
#pragma once

#include "core/KJFile.h"

#include <cstdint>

int32_t ReadInt8(KJFile* file, int8_t& value);
int32_t ReadUInt8(KJFile* file, uint8_t& value);
int32_t ReadInt16(KJFile* file, int16_t& value);
int32_t ReadUInt16(KJFile* file, uint16_t& value);
int32_t ReadInt32(KJFile* file, int32_t& value);
int32_t ReadUInt32(KJFile* file, uint32_t& value);
int32_t ReadInt64(KJFile* file, int64_t& value);
int32_t ReadUInt64(KJFile* file, uint64_t& value);
