// Finding the release signature in the header of an update package.
#include "launcher/TulveSignature.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// A signed header: the fixed ten bytes with the flags given, then the extra field.
Bytes Head(uint8_t flags, const Bytes& extra, uint16_t declared) {
    // The declared length sits at bytes 10 and 11, low byte first, so the extra field starts at
    // 12. It is separate from the real size so that a case can claim 200 bytes and hold 7.
    Bytes b{0x1f, 0x8b, 0x08, flags, 0, 0, 0, 0, 0, 3,
            static_cast<uint8_t>(declared & 0xFF), static_cast<uint8_t>(declared >> 8)};
    b.insert(b.end(), extra.begin(), extra.end());
    b.push_back(0x63); // the first payload byte
    return b;
}
Bytes Head(uint8_t flags, const Bytes& extra) {
    return Head(flags, extra, static_cast<uint16_t>(extra.size()));
}

TEST(TulveSignatureTest, FindsTheOneSignatureOfTheExtraField) {
    struct Case {
        const char* name;
        Bytes head;
        bool found;
        size_t at, size;
    };
    // A subfield is two letters, a two-byte length with the low byte first, then the data. Alone,
    // the signature's data start at 12 + 4 = 16; behind the 6 bytes of the other subfield they
    // start at 22.
    const Bytes sig{'K', 'S', 3, 0, 0xA, 0xB, 0xC};
    Bytes other{'A', 'p', 2, 0, 1, 2};
    Bytes both = other;
    both.insert(both.end(), sig.begin(), sig.end());
    Bytes twice = sig;
    twice.insert(twice.end(), sig.begin(), sig.end());
    // Flag 0x04 announces the extra field and 0x08 a file name, so 0x0C has both and is refused.
    // In "subfield head cut" a whole signature is followed by one stray byte, and that alone
    // spoils the find.
    const Case cases[] = {
        {"signature alone", Head(0x04, sig), true, 16, 3},
        {"after another subfield", Head(0x04, both), true, 22, 3},
        {"no extra field", Head(0x00, {}), false, 0, 0},
        {"a name as well", Head(0x0C, sig), false, 0, 0},
        {"no signature", Head(0x04, other), false, 0, 0},
        {"two signatures", Head(0x04, twice), false, 0, 0},
        {"empty signature", Head(0x04, {'K', 'S', 0, 0}), false, 0, 0},
        {"subfield beyond the field", Head(0x04, {'K', 'S', 9, 0, 1, 2, 3}), false, 0, 0},
        {"subfield head cut", Head(0x04, {'K', 'S', 1, 0, 7, 'A'}), false, 0, 0},
        {"field beyond the bytes", Head(0x04, sig, 200), false, 0, 0},
        {"not gzip", Bytes{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}, false, 0, 0},
        {"too short", Bytes{0x1f, 0x8b}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TulveSignedPart part;
        ASSERT_EQ(TulveFindSignature(c.head.data(), c.head.size(), &part), c.found);
        if (c.found) {
            EXPECT_EQ(part.signatureAt, c.at);
            EXPECT_EQ(part.signatureSize, c.size);
            // Head ends with a single payload byte, so the payload starts at the last index.
            EXPECT_EQ(part.payloadAt, c.head.size() - 1);
        }
    }
}
} // namespace
