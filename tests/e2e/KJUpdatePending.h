// An update package put in front of the launcher of a program directory as a device gets it, and
// headless runs of that launcher. Test main thread.
#pragma once

#include "tests/e2e/KJReaderRun.h"

#include <cstdint>
#include <string>
#include <vector>

// Copies the built program directory, less its demo folder, into the new folder to.
bool KJUpdateCopyProgramDir(const std::string& to);

// The step the network side takes with a package it has received whole, with the hand-over to
// the launcher: the package becomes "<programDir>/install/linuxupdate.tar.gz" and the settings
// records (the launcher's "<programDir>/system/mainini.dat", made when missing, and the reader's
// in the device's phone root when it has one) offer version and mark the update pending.
bool KJUpdateMakePending(const std::string& programDir, const std::string& deviceRoot,
                         const std::string& package, uint16_t version);

// The launcher's settings record, 64 bytes (empty when missing).
std::string KJUpdateRecord(const std::string& programDir);

// Starts "<programDir>/tulve" as the phone does, headless with the input steps, and waits for
// the reader it becomes to end.
KJReaderRun KJUpdateRunLauncher(const std::string& programDir, const std::string& deviceRoot,
                                const std::string& work, const std::vector<std::string>& steps,
                                int timeoutMs = 60000);
