/*
 * Assembles answer bodies byte by byte, independently of the packet reader, so that tests can
 * compare the two. Records are built from Put and KJText16, and the body functions put a head and
 * a one-byte count in front of them.
 */
#include "tests/net/KJCatalogBodies.h"

namespace {

// Writes the low byte first: 301 in two bytes is 2D 01. Higher bytes are dropped silently, so a
// one-byte count is right only up to 255 records.
void Put(std::string& s, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

std::string WithTitles(std::string head, const std::vector<KJTestTitle>& titles) {
    Put(head, titles.size(), 1);
    for (const KJTestTitle& t : titles) {
        head += KJCatalogRecord(t);
    }
    return head;
}

} // namespace

std::string KJText16(const std::string& text) {
    std::string s;
    // The count includes the closing zero: "Sea" is written as 4, three units and a zero unit, ten
    // bytes in all.
    Put(s, text.size() + 1, 2);
    for (char c : text) {
        Put(s, static_cast<uint8_t>(c), 2);
    }
    Put(s, 0, 2);
    return s;
}

std::string KJCatalogRecord(const KJTestTitle& t) {
    std::string s;
    Put(s, 0, 2);
    s += KJText16(t.title);
    Put(s, t.magId, 4);
    Put(s, t.bought, 1);
    s += KJText16("No.1");
    s += KJText16("About " + t.title);
    Put(s, 1, 1);
    Put(s, 1, 1);
    // Without an issue id one is derived from the magazine: 301 gives 30101.
    Put(s, t.issueId != 0 ? t.issueId : t.magId * 100 + 1, 4);
    Put(s, 120, 2);
    Put(s, 1, 1);
    Put(s, t.mediaIp, 8);
    return s;
}

std::string KJCategoryRecord(const KJTestCategory& c) {
    std::string s;
    Put(s, c.kind, 1);
    s += KJText16(c.name);
    Put(s, c.entries.size(), 1);
    for (const auto& e : c.entries) {
        Put(s, e.first, 2);
        s += KJText16(e.second);
    }
    return s;
}

std::string KJListBody(uint8_t type, uint8_t sub, const std::vector<KJTestTitle>& titles) {
    std::string s;
    Put(s, 0, 1);
    Put(s, type, 1);
    Put(s, sub, 1);
    return WithTitles(s, titles);
}

std::string KJCategoryBody(uint8_t type, const std::vector<KJTestCategory>& categories) {
    std::string s;
    Put(s, 0, 1);
    Put(s, type, 1);
    Put(s, categories.size(), 1);
    for (const KJTestCategory& c : categories) {
        s += KJCategoryRecord(c);
    }
    return s;
}

std::string KJClassListBody(uint8_t kind, uint16_t classId, const std::vector<KJTestTitle>& titles) {
    std::string s;
    Put(s, 0, 1);
    Put(s, kind, 1);
    // The class id takes two bytes, which makes this head one byte longer than that of KJListBody.
    Put(s, classId, 2);
    return WithTitles(s, titles);
}
