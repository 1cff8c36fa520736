/*
 * Builds each text table in memory as length-prefixed, zero-terminated UTF-16 records in
 * little-endian order and writes it in one go.
 */
#include "tests/support/KJSyntheticText.h"

#include <filesystem>
#include <fstream>

namespace {
void WriteTable(const std::string& path, const std::string& prefix, int count,
                const std::map<int, std::string>& texts = {}) {
    std::string bytes;
    for (int n = 0; n < count; ++n) {
        // Given texts numbered outside 0 to count - 1 are never looked up.
        auto given = texts.find(n);
        const std::string text = given != texts.end() ? given->second : prefix + std::to_string(n);
        // The length is in bytes and includes the terminator: "T7" gives (2 + 1) * 2 = 6. It must
        // fit the two prefix bytes.
        const size_t length = (text.size() + 1) * 2;
        bytes.push_back(static_cast<char>(length & 0xFF));
        bytes.push_back(static_cast<char>(length >> 8));
        for (char c : text) {
            bytes.push_back(c);
            bytes.push_back('\0');
        }
        bytes.append(2, '\0');
    }
    std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace

void KJWriteSyntheticTextTables(const std::string& iconDir, int count,
                                const std::map<int, std::string>& uiTexts) {
    std::filesystem::create_directories(iconDir);
    WriteTable(iconDir + "/textres.dat", "T", count, uiTexts);
    WriteTable(iconDir + "/tip.txt", "Tip", count);
    WriteTable(iconDir + "/help.txt", "Help", count);
}
