// An update package put in front of the launcher of a program directory as a device gets it, and
// headless runs of that launcher. Test main thread.
#pragma once

#include "tests/e2e/KJReaderRun.h"

#include <cstdint>
#include <string>
#include <vector>

// Copies into the program directory to (made when missing) what it lacks of the built one, less
// the demo folder: the launcher, its install script, the version mark and the update key beside
// a reader and icon folder that a test laid out itself, or everything.
bool KJUpdateFillProgramDir(const std::string& to);

// The step the network side takes with a package it has received whole (the settings record's
// offered version, from the login answer, and the update-pending mark), with the hand-over of the
// package to the launcher's folder, which the reader leaves to the device: the package becomes
// "<programDir>/install/linuxupdate.tar.gz", and the records (the launcher's
// "<programDir>/system/mainini.dat", made when missing, and the reader's in the device's phone
// root when it has one) offer version and mark the update pending.
bool KJUpdateMakePending(const std::string& programDir, const std::string& deviceRoot,
                         const std::string& package, uint16_t version);

// The launcher's settings record, 64 bytes (empty when missing).
std::string KJUpdateRecord(const std::string& programDir);

// Starts "<programDir>/tulve" as the phone does, headless with the input steps, and waits for
// the reader it becomes to end.
KJReaderRun KJUpdateRunLauncher(const std::string& programDir, const std::string& deviceRoot,
                                const std::string& work, const std::vector<std::string>& steps,
                                int timeoutMs = 60000);
