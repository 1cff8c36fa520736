/*
 * Runs the text lookups of KJGStatus against the tables in KJ_DIST_DIR instead of ones made up for
 * the test. ExpectAll walks the number lists above it and wants a real text for each number. The
 * remaining tests pin down what callers rely on: unused numbers still take up a place, and certain
 * texts have a fixed shape. A table edited without regard to numbering or wording fails here.
 */
#include "core/KJGStatus.h"
#include "core/KJPath.h"
#include "core/KJTextTable.h"
#include "core/kjstr.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJTestText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Every number the screens look up in each table.
const std::vector<int16_t> kUiTexts = {
    2,   5,   7,   8,   9,   10,  11,  12,  13,  15,  16,  22,  23,  24,  25,  26,  27,  30,  31,
    34,  36,  38,  39,  40,  41,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  58,  59,  60,
    61,  62,  63,  64,  65,  66,  70,  75,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  97,
    101, 103, 107, 108, 112, 114, 115, 116, 117, 118, 119, 121, 122, 123, 124, 125, 126, 127, 128,
    129, 132, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146};
// Numbers left out, such as 5, may be empty in the table; a number newly used by a screen has to
// be added here to be checked.
const std::vector<int16_t> kTips = {
    0,   1,   2,   3,   4,   7,   10,  23,  26,  27,  28,  29,  30,  31,  32,  33,  42,  43,
    44,  45,  48,  54,  55,  56,  57,  59,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,
    71,  72,  77,  78,  79,  81,  82,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,
    97,  98,  99,  100, 101, 102, 104, 105, 107, 108, 109, 111, 112, 117, 120, 121, 122, 124,
    125, 127, 128, 129, 130, 131, 132, 133, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144,
    146, 148, 149, 150, 151, 152, 153, 154, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165,
    166, 167, 168, 170, 171, 172, 173, 174, 177, 178, 179, 180, 181, 183, 184, 185, 186, 187,
    188, 189, 193, 194, 195, 196, 197, 198, 199, 200, 201};
const std::vector<int16_t> kHelp = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                    12, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24};

using Lookup = const kjchar* (KJGStatus::*)(int16_t) const;

// Taking the lookup as a member pointer lets one loop serve all three tables. A null text ends
// only this helper, because ASSERT returns from the function it stands in, so the test goes on
// with the next table.
void ExpectAll(Lookup lookup, const std::vector<int16_t>& numbers, const char* table) {
    KJGStatus* status = KJGStatus::GetInst();
    for (int16_t n : numbers) {
        const kjchar* text = (status->*lookup)(n);
        ASSERT_NE(text, nullptr) << table;
        EXPECT_GT(kjstrlen(text), 0u) << table << " " << n;
        // A number beyond the table answers with the error text, not with null, so the null check
        // above would not notice a table that is too short.
        EXPECT_FALSE(kjstrcmp(text, KJTextTable::ErrorText())) << table << " " << n;
    }
}
} // namespace

class KJDeployedTexts : public KJDeviceRootFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, so the module path set afterwards is the one the tests read
        // from.
        KJDeviceRootFixture::SetUp();
        KJPath::SetMudulePath(KJ_DIST_DIR);
    }
};

TEST_F(KJDeployedTexts, EveryNumberTheScreensUseHasAText) {
    ExpectAll(&KJGStatus::GetText, kUiTexts, "textres.dat");
    ExpectAll(&KJGStatus::GetTiShi, kTips, "tip.txt");
    ExpectAll(&KJGStatus::GetHelp, kHelp, "help.txt");
}

TEST_F(KJDeployedTexts, GapsAreEmptyEntriesSoLaterNumbersKeepTheirPlace) {
    KJGStatus* status = KJGStatus::GetInst();
    // Text 1, tip 5 and help 14 are in none of the lists above and hold empty entries. If such an
    // entry were dropped from the table, text 119 would no longer be "Shelf". Tip 202, one above
    // the highest listed, gives the error text.
    EXPECT_EQ(KJU8(status->GetText(1)), "");
    EXPECT_EQ(KJU8(status->GetText(119)), "Shelf");
    EXPECT_EQ(KJU8(status->GetTiShi(5)), "");
    EXPECT_EQ(KJU8(status->GetTiShi(197)), "OK");
    EXPECT_EQ(KJU8(status->GetTiShi(202)), KJU8(KJTextTable::ErrorText()));
    EXPECT_EQ(KJU8(status->GetHelp(14)), "");
}

TEST_F(KJDeployedTexts, LayoutReferenceTextStartsWithAWideCharacter) {
    const kjchar* text = KJGStatus::GetInst()->GetText(2);
    ASSERT_NE(text, nullptr);
    // The range 0x4E00 to 0x9FFF is the main Unicode block of Chinese characters, which are drawn
    // at full width.
    EXPECT_GE(text[0], 0x4E00);
    EXPECT_LE(text[0], 0x9FFF);
}

TEST_F(KJDeployedTexts, PaymentTextKeepsTheAmountAfterItsTwentiethCharacter) {
    // The top-up box puts the amount between the first 20 characters and the rest.
    std::string tip = KJU8(KJGStatus::GetInst()->GetTiShi(173));
    // The prefix is exactly 20 characters and plain ASCII, so counting UTF-8 bytes gives the same
    // split. The text must be longer, or nothing would follow the amount.
    ASSERT_GT(tip.size(), 20u);
    EXPECT_EQ(tip.substr(0, 20), "Topped up, amount: +");
}
