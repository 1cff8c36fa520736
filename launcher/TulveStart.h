// The launcher's work directory and the start of the reader (which replaces the launcher's
// process). Single-threaded.
#pragma once

#include <string>
#include <vector>

// Writes the work directory: the folder of the resolved program path (symbolic links followed;
// a bare name is the running executable). Returns 2 when the path begins with "./", 1 for any
// other path, -1 when there is no program path (the working directory is written then).
int getEnv(std::string* out, const char* programPath);

// An absolute device path inside the folder KJ_DEVICE_ROOT names, when it is set.
std::string TulveDevicePath(const char* devicePath);

// "<work>/kjreader".
std::string TulveReaderPath(const std::string& work);

// The reader's environment: the phone's three fixed entries and, in a desktop build, the
// launcher's own values of the names a desktop run needs.
std::vector<std::string> TulveReaderEnv();

// Replaces the process with the reader, para (may be null) as its only argument. Returns -1
// after reporting the failure.
int RunMain(const std::string& work, const char* para);
