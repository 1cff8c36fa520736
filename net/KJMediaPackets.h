// Plain bodies of the media server's requests (cover, session, page index, pages) and the checked
// readers of their answers: the offset tables of the cover and pushed-pages answers are taken
// apart here, so no writer ever sees a chunk outside the body. Stateless; the protocol calls it
// on the network worker.
#pragma once

#include <cstdint>

// One page of a cover or pushed-pages answer: its page number and its record inside the body.
struct KJMediaChunk {
    uint16_t page;
    const uint8_t* record;
    uint32_t length;
};

struct KJMediaPages {
    uint32_t issue;
    uint8_t count;
    KJMediaChunk chunks[2];
};

struct KJMediaIndex {
    uint32_t issue;
    const uint8_t* block; // the header from file offset 20 to the end of the index
    uint32_t length;
};

class KJMediaPackets {
public:
    static constexpr uint8_t kMaxCoverChunks = 1;
    static constexpr uint8_t kMaxPushChunks = 2;
    // Tag, length, page id, word and kind of a page record.
    static constexpr uint32_t kRecordFrame = 17;
    static constexpr uint32_t kMaxRecord = 262144;
    static constexpr uint8_t kMustBuy = 131;

    // Each writes a plain body into out and returns its length (0 when it does not fit or there
    // is nothing to ask for).
    static uint32_t GetSeqPage(uint8_t* out, uint32_t capacity, uint32_t userId, uint32_t issue,
                               uint8_t count, const uint16_t* sequence);
    static uint32_t GetSessionID(uint8_t* out, uint32_t capacity, uint32_t userId,
                                 uint32_t parameter, uint32_t issue);
    static uint32_t GetPageIndexSe(uint8_t* out, uint32_t capacity, uint32_t session,
                                   uint32_t userId, uint32_t issue);
    static uint32_t GetMagazine(uint8_t* out, uint32_t capacity, uint32_t session, uint32_t userId,
                                uint32_t issue, uint8_t count, const uint16_t* pages);

    // Readers of whole answer bodies, result byte first (judged by the caller). False drops the
    // answer: a count out of range, offsets that do not rise inside the body behind their table,
    // or a chunk too short for a page number and a record frame or longer than a record may be.
    static bool ReadPageBySeq(const uint8_t* body, uint32_t length, KJMediaPages* out);
    static bool ReadPushedPages(const uint8_t* body, uint32_t length, KJMediaPages* out);
    static bool ReadSession(const uint8_t* body, uint32_t length, uint32_t* session);
    static bool ReadPageIndex(const uint8_t* body, uint32_t length, KJMediaIndex* out);
    // The price of a must-buy answer (result 131).
    static bool ReadPrice(const uint8_t* body, uint32_t length, uint32_t* price);
};
