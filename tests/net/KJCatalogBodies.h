// Builds list answers as the service sends them (and the list caches keep them): catalogue
// records, category records and the whole bodies, for the network tests and fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KJTestTitle {
    uint32_t magId;
    std::string title;
    uint8_t bought = 0;
    uint32_t issueId = 0;
    uint32_t mediaIp = 0;
};

struct KJTestCategory {
    uint8_t kind;
    std::string name;
    std::vector<std::pair<uint16_t, std::string>> entries;
};

std::string KJCatalogRecord(const KJTestTitle& t);
std::string KJCategoryRecord(const KJTestCategory& c);
// result, type, sub, count, records.
std::string KJListBody(uint8_t type, uint8_t sub, const std::vector<KJTestTitle>& titles);
// result, type, count, records.
std::string KJCategoryBody(uint8_t type, const std::vector<KJTestCategory>& categories);
// result, kind, class id, count, records.
std::string KJClassListBody(uint8_t kind, uint16_t classId, const std::vector<KJTestTitle>& titles);
// A counted 16-bit string of an ASCII text.
std::string KJText16(const std::string& text);
