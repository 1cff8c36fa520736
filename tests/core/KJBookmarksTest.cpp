#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJTulVe.h"
#include "core/kjstr.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJProgramDirFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
constexpr uint32_t kIssue = 31;
}

class KJBookmarksTest : public KJProgramDirFixture {
protected:
    void SetUp() override {
        KJProgramDirFixture::SetUp();
        status = KJGStatus::GetInst();
        loads = KJTulVe::GetInst()->GetLoadList();
        auto* other = KJCommList::NewValue<_MAG_LOAD_LIST>();
        other->magId = 5;
        loads->Append(other);
        record = KJCommList::NewValue<_MAG_LOAD_LIST>();
        record->magId = kIssue;
        loads->Append(record);
    }
    std::u16string Text(uint16_t i) {
        const kjchar* t = KJGStatus::GetInst()->GetMarkText(kIssue, i);
        return t == nullptr ? u"<null>" : std::u16string(t);
    }

    KJFakeMagNet net;
    KJGStatus* status = nullptr;
    KJCommList* loads = nullptr;
    _MAG_LOAD_LIST* record = nullptr;
};

TEST_F(KJBookmarksTest, ThreeAtMostEachSaved) {
    EXPECT_EQ(status->SetMark(kIssue, u"one", 4), 1);
    EXPECT_EQ(status->SetMark(kIssue, u"two", 9), 1);
    EXPECT_EQ(status->SetMark(kIssue, u"three", 12), 1);
    _MAG_LOAD_LIST before = *record;
    EXPECT_EQ(status->SetMark(kIssue, u"four", 20), 0);
    EXPECT_EQ(memcmp(&before, record, sizeof(before)), 0);
    EXPECT_EQ(status->GetMarkCount(kIssue), 3);
    EXPECT_EQ(net.saves.size(), 3u);
    EXPECT_EQ(net.saves[0], std::make_pair(loads, uint8_t{1}));
    EXPECT_EQ(Text(1), u"two");
    EXPECT_EQ(status->GetPageIndex(kIssue, 2), 12);
    EXPECT_EQ(Text(3), u"<null>");
    EXPECT_EQ(status->GetPageIndex(kIssue, 3), 0);
}

TEST_F(KJBookmarksTest, LongTextIsCutTo19) {
    const std::u16string text = u"abcdefghijklmnopqrstuvwxy";
    ASSERT_EQ(text.size(), 25u);
    EXPECT_EQ(status->SetMark(kIssue, text.c_str(), 1), 1);
    EXPECT_EQ(Text(0), text.substr(0, 19));
    EXPECT_EQ(status->SetMark(kIssue, nullptr, 2), 1);
    EXPECT_EQ(Text(1), u"");
}

TEST_F(KJBookmarksTest, UnknownIssueAndEmptyMarks) {
    EXPECT_EQ(status->SetMark(77, u"x", 1), 0);
    EXPECT_EQ(status->DelMark(kIssue, 0), 0);
    EXPECT_EQ(status->ResetMarkCount(77), 0);
    EXPECT_EQ(status->GetMarkCount(77), 0);
    EXPECT_EQ(status->GetMarkText(0, 0), nullptr);
    EXPECT_EQ(Text(0), u"<null>");
    EXPECT_TRUE(net.saves.empty());
}

TEST_F(KJBookmarksTest, DeleteMovesLaterMarksDown) {
    status->SetMark(kIssue, u"a", 1);
    status->SetMark(kIssue, u"b", 2);
    status->SetMark(kIssue, u"c", 3);
    EXPECT_EQ(status->DelMark(kIssue, 0), 1);
    EXPECT_EQ(status->GetMarkCount(kIssue), 2);
    EXPECT_EQ(Text(0), u"b");
    EXPECT_EQ(status->GetPageIndex(kIssue, 1), 3);
    EXPECT_EQ(status->DelMark(kIssue, 9), 1) << "past the end removes the last";
    EXPECT_EQ(Text(0), u"b");
    EXPECT_EQ(Text(1), u"<null>");
    EXPECT_EQ(net.saves.size(), 5u);
}

TEST_F(KJBookmarksTest, ResetKeepsTextsAndADamagedCountReadsZero) {
    status->SetMark(kIssue, u"a", 1);
    EXPECT_EQ(status->ResetMarkCount(kIssue), 1);
    EXPECT_EQ(status->GetMarkCount(kIssue), 0);
    EXPECT_EQ(record->markText[0][0], u'a');

    record->markCount = 9;
    for (auto& unit : record->markText[1]) {
        unit = u'z';
    }
    EXPECT_EQ(status->GetMarkCount(kIssue), 0);
    EXPECT_EQ(status->SetMark(kIssue, u"x", 1), 0);
    EXPECT_EQ(Text(1).size(), 19u) << "an unterminated stored text is cut";
    EXPECT_EQ(status->DelMark(kIssue, 0), 1);
    EXPECT_EQ(record->markCount, 2);
}

TEST_F(KJBookmarksTest, KeepMarksDropsTheOthersWithOneSave) {
    struct Case {
        uint8_t keep[KJ_MARK_MAX];
        std::u16string left; // texts kept, joined
    } cases[] = {{{0, 0, 0}, u""},    {{1, 0, 0}, u"a"},  {{0, 1, 1}, u"bc"},
                 {{1, 0, 1}, u"ac"},  {{1, 1, 1}, u"abc"}};
    for (const Case& c : cases) {
        record->markCount = 0;
        for (const char16_t* t : {u"a", u"b", u"c"}) {
            status->SetMark(kIssue, t, static_cast<uint16_t>(t[0]));
        }
        net.saves.clear();
        EXPECT_EQ(status->KeepMarks(kIssue, c.keep), 1);
        EXPECT_EQ(net.saves.size(), 1u);
        std::u16string left;
        for (uint16_t i = 0; i < status->GetMarkCount(kIssue); ++i) {
            left += Text(i);
            EXPECT_EQ(status->GetPageIndex(kIssue, i), Text(i)[0]) << "the page goes along";
        }
        EXPECT_EQ(left, c.left);
    }
    const uint8_t all[KJ_MARK_MAX] = {1, 1, 1};
    EXPECT_EQ(status->KeepMarks(99, all), 0) << "not in the list";
}
