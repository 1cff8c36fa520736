// The magazine test files made at build time, copied into the test's device root so that a test
// may change them, and opened as documents.
#pragma once

#include "core/KJTypes.h"

#include <string>
#include <vector>

// Bytes of a built file (path relative to the fixture folder); empty when missing.
std::string KJMagFixture(const std::string& relative);
// The names in a fixture folder, sorted.
std::vector<std::string> KJMagFixtureNames(const std::string& relativeFolder);
// The host path in the text form.
std::u16string KJText(const std::string& path);
// Writes bytes over the file's start without truncating it, as an appender patches and grows it.
void KJWriteOver(const std::string& path, const std::string& bytes);
void KJWriteFile(const std::string& path, const std::string& bytes);
// Sets the record offset of page index i (counted from 0) of a file whose index starts at 56.
void KJMarkNotLoaded(std::string& bytes, unsigned index);
