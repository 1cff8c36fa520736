// Builders that fill the application singleton's shared category and catalogue lists as the
// network side leaves them after a list answer (each list emptied first). Test thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KJTestCategory {
    std::u16string name;
    // Entries named "<name> <k>" with class ids 100 + k.
    int entries;
};

struct KJTestTitle {
    uint32_t magId;
    std::u16string title;
    std::u16string issue;
    std::u16string third;
    // Screen class and size in kilobytes of the two editions.
    uint8_t firstClass;
    uint16_t firstKb;
    uint8_t secondClass;
    uint16_t secondKb;
    // Issue ids of the two editions.
    uint32_t firstIssue = 0;
    uint32_t secondIssue = 0;
};

void KJFillClassList(const std::vector<KJTestCategory>& categories);
void KJFillCatalogList(const std::vector<KJTestTitle>& titles);
// n titles 1..n named "Title <i>" with issue "2026-12, <i>", one edition of 100 K each.
std::vector<KJTestTitle> KJNumberedTitles(int n);
