/*
 * Builds the request bodies for the media server and takes its replies apart. The builders append
 * fields in wire order and return the body size, or 0 when the result has another size than
 * expected. The readers check the length before they touch a field, and skip the result byte at
 * offset 0 without judging it. Chunks and index blocks are handed out as pointers into the body,
 * so the body must outlive them.
 */
#include "net/KJMediaPackets.h"

#include "core/CSendPacket.h"

namespace {

// Result byte, then the fields in front of the count.
constexpr uint32_t kCoverCountAt = 1 + 4;
// The two u32 fields fill bytes 1-8, so the count is byte 9 and the issue id is read from byte 5.
constexpr uint32_t kPushCountAt = 1 + 4 + 4;
constexpr uint32_t kIndexBlockAt = 1 + 4 + 4;
constexpr uint32_t kMinChunk = 2 + KJMediaPackets::kRecordFrame;
constexpr uint32_t kMaxChunk = 2 + KJMediaPackets::kMaxRecord;

uint32_t Written(const CSendPacket& out, uint32_t expected) {
    return out.GetSize() == expected ? expected : 0;
}

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Each byte is widened before its shift; as an int, a top byte of 0x80 or more would be shifted
// into the sign bit.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The count at countAt, its offset table behind it and the chunks they name. The issue id is
// the u32 in front of the count.
bool ReadChunks(const uint8_t* body, uint32_t length, uint32_t countAt, uint8_t maxCount,
                KJMediaPages* out) {
    if (body == nullptr || length <= countAt) {
        return false;
    }
    const uint8_t count = body[countAt];
    // For example, a count of 3 at byte 9 puts the table in bytes 10-15, and no chunk may start
    // before byte 16.
    const uint32_t tableEnd = countAt + 1 + 2u * count;
    if (count > maxCount || tableEnd > length) {
        return false;
    }
    // Filled locally and copied out at the end, so a bad chunk leaves out untouched. A count of 0
    // succeeds with no chunks.
    KJMediaPages pages{ReadU32(body + countAt - 4), count, {}};
    for (uint8_t i = 0; i < count; ++i) {
        const uint32_t start = ReadU16(body + countAt + 1 + 2u * i);
        // A chunk ends where the next one starts, the last at the body's end: offsets 10 and 40 in
        // a 100-byte body give bytes 10-39 and 40-99.
        const uint32_t end = i + 1 < count ? ReadU16(body + countAt + 3 + 2u * i) : length;
        // The minimum is tested before the subtraction, so end - start cannot wrap when offsets
        // run backwards.
        if (start < tableEnd || end > length || end < start + kMinChunk ||
            end - start > kMaxChunk) {
            return false;
        }
        pages.chunks[i] = {ReadU16(body + start), body + start + 2, end - start - 2};
    }
    *out = pages;
    return true;
}

} // namespace

uint32_t KJMediaPackets::GetSeqPage(uint8_t* out, uint32_t capacity, uint32_t userId,
                                    uint32_t issue, uint8_t count, const uint16_t* sequence) {
    if (count == 0 || sequence == nullptr) {
        return 0;
    }
    CSendPacket p(out, capacity);
    p << userId << issue << count;
    for (uint8_t i = 0; i < count; ++i) {
        p << sequence[i];
    }
    return Written(p, 9 + 2u * count);
}

uint32_t KJMediaPackets::GetSessionID(uint8_t* out, uint32_t capacity, uint32_t userId,
                                      uint32_t parameter, uint32_t issue) {
    CSendPacket p(out, capacity);
    // The cast makes the literal a single byte, which the total of 13 (three u32 and one byte)
    // relies on.
    p << userId << parameter << issue << static_cast<uint8_t>(1);
    return Written(p, 13);
}

uint32_t KJMediaPackets::GetPageIndexSe(uint8_t* out, uint32_t capacity, uint32_t session,
                                        uint32_t userId, uint32_t issue) {
    CSendPacket p(out, capacity);
    p << session << userId << issue;
    return Written(p, 12);
}

uint32_t KJMediaPackets::GetMagazine(uint8_t* out, uint32_t capacity, uint32_t session,
                                     uint32_t userId, uint32_t issue, uint8_t count,
                                     const uint16_t* pages) {
    if (count == 0 || pages == nullptr) {
        return 0;
    }
    CSendPacket p(out, capacity);
    p << session << userId << issue << count;
    for (uint8_t i = 0; i < count; ++i) {
        p << pages[i];
    }
    // Three u32 and the count byte make 13, then two bytes a page: 5 pages give 23.
    return Written(p, 13 + 2u * count);
}

bool KJMediaPackets::ReadPageBySeq(const uint8_t* body, uint32_t length, KJMediaPages* out) {
    return ReadChunks(body, length, kCoverCountAt, kMaxCoverChunks, out);
}

bool KJMediaPackets::ReadPushedPages(const uint8_t* body, uint32_t length, KJMediaPages* out) {
    return ReadChunks(body, length, kPushCountAt, kMaxPushChunks, out);
}

bool KJMediaPackets::ReadSession(const uint8_t* body, uint32_t length, uint32_t* session) {
    if (body == nullptr || length < 1 + 4) {
        return false;
    }
    *session = ReadU32(body + 1);
    return true;
}

bool KJMediaPackets::ReadPageIndex(const uint8_t* body, uint32_t length, KJMediaIndex* out) {
    // A body of exactly 9 bytes is refused, so the block handed out has at least one byte.
    if (body == nullptr || length <= kIndexBlockAt) {
        return false;
    }
    *out = {ReadU32(body + 5), body + kIndexBlockAt, length - kIndexBlockAt};
    return true;
}

bool KJMediaPackets::ReadPrice(const uint8_t* body, uint32_t length, uint32_t* price) {
    if (body == nullptr || length < 1 + 4) {
        return false;
    }
    *price = ReadU32(body + 1);
    return true;
}
