// File helpers of the launcher: whole reads, atomic replacement and copies that survive a cut
// power supply (temporary file, fsync, rename, fsync of the folder). Single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads up to n bytes (fewer at the end of the file); the count, or -1 on a read error.
long TulveReadUpTo(int fd, uint8_t* buf, size_t n);

// Writes data to path through "<path>.tmp"; the new file gets mode under the umask.
bool TulveWriteFileAtomic(const std::string& path, const uint8_t* data, size_t n, unsigned mode);

// Copies from to to through "<to>.tmp", keeping the permission bits of from.
bool TulveCopyFileAtomic(const std::string& from, const std::string& to);

// Flushes the folder holding path, so a rename or removal in it is on the disk.
void TulveSyncDirOf(const std::string& path);

// A regular, non-empty file that this process may execute.
bool TulveIsProgram(const std::string& path);
