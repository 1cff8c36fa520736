/*
 * Builds message boxes in their four styles and tests the price notes, the answers they post,
 * their layout and the background they paint. Make gives a box its owner, text, prices, button
 * images and buttons, and the tests then work on it directly without adding it to a board. An
 * answer shows in two places: the owner becomes the system message receiver held by the KJTulVe
 * singleton, and a message with the box's id goes to the sink. Both outlast a single input, so the
 * answer test empties them between steps.
 */
#include "ui/UIDYMessageBox.h"
#include "core/KJMsgID.h"
#include "tests/support/KJUiFixture.h"
#include "tests/ui/UIProbe.h"
#include "core/SysMSGInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIMsgID.h"
#include "core/KJTulVe.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kBoxId = 55;

// Yuan and jiao packed as the service sends them.
int32_t Price(int32_t yuan, int32_t jiao) {
    // The yuan sit above the low eight bits and the jiao within them: 8 yuan 5 jiao is 8 * 256 + 5
    // = 2053.
    return yuan << 8 | jiao;
}

_zTMSG Key(uint32_t key) {
    return {MSG_KEY_UP, key, 0, 0};
}
_zTMSG Pen(uint32_t id, int32_t x, int32_t y) {
    // Going through intptr_t keeps the sign, so a negative coordinate can be read back as
    // negative.
    return {id, static_cast<uintptr_t>(static_cast<intptr_t>(x)),
            static_cast<uintptr_t>(static_cast<intptr_t>(y)), 0};
}

// Stands in as the box's owner; the tests compare its address with the current receiver.
class Owner : public SysMSGInterface {
public:
    int OnSysMSGHandle(_zTMSG) override { return 1; }
};

class DYBoxTest : public KJUiFixture {
protected:
    static SysMSGInterface* Receiver() { return KJTulVe::GetInst()->GetSysMSGHandle(); }
    // The receiver belongs to a singleton, so it keeps its value between steps until it is reset.
    static void ClearReceiver() { KJTulVe::GetInst()->SetSysMSGHandle(nullptr); }

    // Sets the button images before AddLAndRBut creates the buttons. Null prices are allowed, and
    // the box refers to the fixture's owner, which lives longer than the boxes a test makes.
    std::unique_ptr<UIDYMessageBox> Make(MB_STYLE style, const int32_t* prices = nullptr,
                                         const kjchar* text = u"Choose") {
        auto box = std::make_unique<UIDYMessageBox>(kBoxId, &owner, style, text, prices);
        box->SetButImage(Sprite(246), Sprite(247), Sprite(246), Sprite(247), nullptr);
        box->AddLAndRBut();
        return box;
    }

    Owner owner;
};

// The saving is the base price times 3, 6 or 12 minus the option's price. With a base of 1.5, the
// third option gives 180 - 158 = 22 jiao, shown as 2.2. The note leaves the saving out when it is
// zero, and also in the fourth case. INT32_MAX unpacks to 8388607 yuan and 255 jiao, which is
// 83886325 jiao or 8388632.5 yuan; twelve times that still fits in 32 bits.
TEST_F(DYBoxTest, PriceNotesShowTheSavingComputedInJiao) {
    struct Case {
        const char* what;
        int32_t prices[4]; // three options, then the base
        const char16_t* notes[3];
    } cases[] = {
        {"carries across the yuan",
         {Price(4, 0), Price(8, 5), Price(15, 8), Price(1, 5)},
         {u"4.0Tip56(Tip710.5Tip56)", u"8.5Tip56(Tip710.5Tip56)", u"15.8Tip56(Tip712.2Tip56)"}},
        {"jiao that add up past ten",
         {Price(7, 5), Price(15, 0), Price(30, 9), Price(2, 7)},
         {u"7.5Tip56(Tip710.6Tip56)", u"15.0Tip56(Tip711.2Tip56)", u"30.9Tip56(Tip711.5Tip56)"}},
        {"no saving",
         {Price(4, 5), Price(9, 0), Price(18, 0), Price(1, 5)},
         {u"4.5Tip56", u"9.0Tip56", u"18.0Tip56"}},
        {"savings too large to count",
         {Price(0, 1), Price(0, 1), Price(0, 1), Price(10, 0)},
         {u"0.1Tip56", u"0.1Tip56", u"0.1Tip56"}},
        {"the largest prices",
         {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
         {u"8388632.5Tip56(Tip7116777265.0Tip56)", u"8388632.5Tip56(Tip7141943162.5Tip56)",
          u"8388632.5Tip56(Tip7192274957.5Tip56)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto box = Make(MB_STYLE_PRICES, c.prices);
        for (int i = 0; i < 3; ++i) {
            // Must stop the test on null, since the next line builds a string from the pointer.
            ASSERT_NE(box->GetNote(i), nullptr);
            EXPECT_EQ(std::u16string(box->GetNote(i)), c.notes[i]) << "option " << i;
            // Strictly less, so that the terminating zero fits in the note's units as well.
            EXPECT_LT(std::u16string(box->GetNote(i)).size(), UIDYMessageBox::kNoteUnits);
        }
        EXPECT_EQ(box->GetCheckSel(), 0);
    }
    // A box without prices has no notes and returns null. The temporary box lives until the end of
    // this statement.
    EXPECT_EQ(Make(MB_STYLE_TWO_BUTTONS)->GetNote(0), nullptr);
}

// All steps share one box, so their order matters: the last one presses select and expects the
// left answer, which relies on the tap before it having been on the left button.
TEST_F(DYBoxTest, SoftKeysAndButtonClicksMakeTheOwnerTheReceiverAndPostTheAnswer) {
    auto box = Make(MB_STYLE_TWO_BUTTONS);
    sink->Take();
    struct Step {
        const char* what;
        std::vector<_zTMSG> inputs;
        uint32_t posted;
    } steps[] = {
        {"soft left", {Key(KEY_SOFT_LEFT)}, UMSG_DYBOX_LEFT},
        {"soft right", {Key(KEY_SOFT_RIGHT)}, UMSG_DYBOX_RIGHT},
        {"tap right", {Pen(MSG_PEN_DOWN, 190, 110), Pen(MSG_PEN_UP, 190, 110)}, UMSG_DYBOX_RIGHT},
        {"tap left", {Pen(MSG_PEN_DOWN, 30, 110), Pen(MSG_PEN_UP, 30, 110)}, UMSG_DYBOX_LEFT},
        {"select on the left", {Key(KEY_SELECT)}, UMSG_DYBOX_LEFT},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Clears the receiver so that each step has to set it again.
        ClearReceiver();
        for (const _zTMSG& input : s.inputs) {
            box->MSGHandle(input);
        }
        EXPECT_EQ(Receiver(), &owner);
        auto posted = sink->Take();
        // The press and release of a tap must together post one answer, with the box's id first
        // and 0 second.
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].id, s.posted);
        EXPECT_EQ(posted[0].p1, kBoxId);
        EXPECT_EQ(posted[0].p2, 0u);
    }
    // Other keys answer nothing.
    ClearReceiver();
    box->MSGHandle(Key(KEY_UP));
    // This release falls between the text and the buttons' row, which starts at y = 105, so it
    // hits neither button.
    box->MSGHandle(Pen(MSG_PEN_UP, 100, 50));
    EXPECT_EQ(Receiver(), nullptr);
    EXPECT_TRUE(sink->Take().empty());
}

// The buttons stand 25 pixels above the bottom edge in both heights: 130 - 25 = 105 and 180 - 25 =
// 155. The focus starts on the options list where there is one and on the left button otherwise.
TEST_F(DYBoxTest, EachStyleHasItsSizeListButtonsAndFocus) {
    struct Case {
        MB_STYLE style;
        const char* size;
        const char* list; // empty: none
        const char* left;
        const char* right; // empty: none
        uint32_t focused;
    } cases[] = {
        {MB_STYLE_ONE_BUTTON, "{0,0,240,130}", "", "{20,105,42,21}", "", UI_ID_DYBOX_LEFT},
        {MB_STYLE_TWO_BUTTONS, "{0,0,240,130}", "", "{20,105,42,21}", "{180,105,42,21}",
         UI_ID_DYBOX_LEFT},
        {MB_STYLE_PRICES, "{0,0,240,130}", "{30,25,180,80}", "{20,105,42,21}", "{180,105,42,21}",
         UI_ID_DYBOX_OPTIONS},
        {MB_STYLE_NETWORK, "{0,0,240,180}", "{23,28,200,80}", "{20,155,42,21}", "{180,155,42,21}",
         UI_ID_DYBOX_OPTIONS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        auto box = Make(c.style);
        EXPECT_EQ(Describe(box->GetRect()), c.size);
        UIBase* list = box->GetUI(UI_ID_DYBOX_OPTIONS);
        EXPECT_EQ(list == nullptr ? "" : Describe(list->GetRect()), c.list);
        EXPECT_EQ(Describe(box->GetUI(UI_ID_DYBOX_LEFT)->GetRect()), c.left);
        UIBase* right = box->GetUI(UI_ID_DYBOX_RIGHT);
        EXPECT_EQ(right == nullptr ? "" : Describe(right->GetRect()), c.right);
        // Stops on -1, which the cast below would turn into a huge index.
        ASSERT_GE(box->GetCurUI(), 0);
        EXPECT_EQ(box->GetUIByIndex(static_cast<uint32_t>(box->GetCurUI()))->GetID(), c.focused);
        // With a list the first option starts out checked; without one the selection reads -1.
        EXPECT_EQ(box->GetCheckSel(), list == nullptr ? -1 : 0);
        // A second call adds nothing.
        const uint32_t count = box->GetUICount();
        box->AddLAndRBut();
        EXPECT_EQ(box->GetUICount(), count);
    }
}

TEST_F(DYBoxTest, OptionsAreCheckedOneAtATimeAndButtonsSwitchedOff) {
    auto box = Make(MB_STYLE_PRICES);
    box->SetIndex(2);
    EXPECT_EQ(box->GetCheckSel(), 2);
    // The options run from 0 to 2, so 3 and -1 are ignored and the earlier choice stays.
    box->SetIndex(3);
    box->SetIndex(-1);
    EXPECT_EQ(box->GetCheckSel(), 2);
    box->SetIndex(1);
    EXPECT_EQ(box->GetCheckSel(), 1);

    // The first argument picks the right button and the second switches it. Zero both hides and
    // disables it; IsDisable returns 0 for a disabled button.
    box->SetRightLeftBut(1, 0);
    UIBase* right = box->GetUI(UI_ID_DYBOX_RIGHT);
    EXPECT_EQ(right->IsDisable(), 0);
    EXPECT_EQ(right->IsVisible(), 0);
    box->SetRightLeftBut(1, 1);
    EXPECT_EQ(right->IsDisable(), 1);
    EXPECT_EQ(right->IsVisible(), 1);
    // Neither call has a button to act on: 2 names none, and a one-button box has no right one.
    // They just have to return.
    box->SetRightLeftBut(2, 0);
    Make(MB_STYLE_ONE_BUTTON)->SetRightLeftBut(1, 0);
}

TEST_F(DYBoxTest, TheBackgroundFramesAndLaysOutABoundedText) {
    // Wide characters, which break anywhere.
    const std::u16string longText(60, u'\u4e00');
    auto box = Make(MB_STYLE_TWO_BUTTONS, nullptr, longText.c_str());
    surface.Clear();
    box->StaticShow(&surface, {0, 190});
    // No frame on the default black background; 49 of the 60 units in the widest place.
    EXPECT_TRUE(surface.CallsOf("round").empty());
    // The text is broken into several runs, so the units drawn are added up over all of them.
    size_t drawn = 0;
    for (const std::u16string& run : surface.Texts()) {
        drawn += run.size();
    }
    EXPECT_EQ(drawn, 49u);
    ASSERT_FALSE(surface.CallsOf("text").empty());
    EXPECT_EQ(surface.CallsOf("text")[0].args.substr(0, 3), "15 ");

    box->SetBCR({1, 1, 1, 0});
    surface.Clear();
    // Any background colour other than the default brings the frame. It is drawn whole despite the
    // small clip: an outline of 240 x 130 and two fills, inset by 1 and 2 pixels on all sides.
    box->StaticShow(&surface, {0, 190}, {0, 0, 10, 10});
    ASSERT_EQ(surface.CallsOf("round").size(), 1u);
    EXPECT_EQ(surface.CallsOf("round")[0].args, "0,190,240,130 9x6 #34.61.111");
    const auto fills = surface.CallsOf("fillround");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].args, "1,191,238,128 9x6 #193.225.251");
    EXPECT_EQ(fills[1].args, "2,192,236,126 9x6 #246.249.254");

    // Short texts move right.
    auto nine = Make(MB_STYLE_ONE_BUTTON, nullptr, u"123456789");
    surface.Clear();
    nine->StaticShow(&surface, {0, 190});
    EXPECT_EQ(surface.CallsOf("text")[0].args.substr(0, 3), "50 ");
    auto ten = Make(MB_STYLE_ONE_BUTTON, nullptr, u"1234567890");
    surface.Clear();
    ten->StaticShow(&surface, {0, 190});
    EXPECT_EQ(surface.CallsOf("text")[0].args.substr(0, 3), "30 ");
}

} // namespace
