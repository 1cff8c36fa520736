// Where the network side keeps what the service answered, on the memory card: list caches (the
// answer bodies as received), cover pictures and feed documents, with the mapping of a feed URL
// to a path under rss. Stateless; the worker writes, any thread may build the paths and read.
#pragma once

#include "core/KJPath.h"
#include "core/KJTypes.h"

#include <cstdint>
#include <vector>

class KJListCache {
public:
    // A URL component longer than this is cut, alike on writing and reading.
    static constexpr uint32_t kMaxComponent = 49;
    static constexpr uint32_t kMaxUrl = 255;
    // Feed documents this short are no documents.
    static constexpr uint32_t kMinFeedBytes = 20;

    // The cache file of a list by type and sub (empty out when the pair has none).
    static void ListPath(uint8_t type, uint8_t sub, kjchar out[KJPath::kFullUnits], char create);
    static void ClassPath(uint16_t classId, kjchar out[KJPath::kFullUnits], char create);
    // The cover picture of a title in root's save/pic.
    static void CoverPath(uint32_t magId, uint8_t root, kjchar out[KJPath::kFullUnits],
                          char create);

    // 1 when the body was written whole; 0 for no data, a list without a cache file, or a
    // failed write.
    static uint32_t CreateMagListCache(uint8_t type, uint8_t sub, const uint8_t* body,
                                       uint32_t length);
    static uint32_t CreateMagListCache(uint16_t classId, const uint8_t* body, uint32_t length);
    // 1 when the cover is on the card (kept when it has bytes) or was written; 0 on failure.
    static uint32_t CreateCoverCache(uint32_t magId, const uint8_t* data, uint32_t length);
    // Whether a non-empty cover of the title is on the card or the phone.
    static bool HasCover(uint32_t magId);

    // The path under the card's rss folder that a URL maps to; 1 when mapped. create makes the
    // folders on the way.
    static uint32_t Url2Path(const char* url, kjchar out[KJPath::kFullUnits], uint8_t create);
    // The file of a feed document of a kind (XMLREQ_) and name or URL; 1 when there is one.
    static uint32_t FeedPath(const char* name, uint8_t kind, kjchar out[KJPath::kFullUnits],
                             uint8_t create);
    // Writes a feed document; 1 when written whole.
    static uint32_t CreateXMLFile(const char* name, const uint8_t* data, uint32_t length,
                                  uint8_t kind);

    // The whole file; false when it does not open or cannot be read whole.
    static bool ReadFile(const kjchar* path, std::vector<uint8_t>* bytes);
    // Replaces the file's content; true when written whole.
    static bool WriteFile(const kjchar* path, const uint8_t* data, uint32_t length);
};
