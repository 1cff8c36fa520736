/*
 * Builds the bottom-strip controls, paints skin pictures and handles the messages that feed boards
 * have in common. Each maker allocates a control, sets it up, adds it to the given board and
 * returns the pointer, so the caller gets it already placed. Pictures are looked up by number in
 * the main resources; KJFeedBar goes through KJFeedSprite, which clips before it draws.
 * KJFeedCommonAnswer returns false for a message the board has to handle itself.
 */
#include "screens/content/KJFeed.h"

#include "core/INetEntry.h"
#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJResImage.h"
#include "core/KJTulVe.h"
#include "net/KJNetDef.h"
#include "screens/content/KJFeedBusy.h"
#include "screens/main/KJMain.h"
#include "ui/BottomTimer.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIStatus.h"

namespace {
constexpr _zTSIZE kButtonSize{60, 24};
constexpr _zTSIZE kLabelSize{36, 18};
constexpr _zTPOINT kLeftButtonAt{0, 296};
constexpr _zTPOINT kRightButtonAt{180, 296};
constexpr _zTPOINT kLeftLabelAt{4, 301};
constexpr _zTPOINT kRightLabelAt{195, 301};
constexpr _zTPOINT kClockAt{5, 299};
constexpr _zTRECT kStrip{60, 296, 120, 24};
constexpr _zTFONT kLabelFont{12, {255, 255, 255, 0}};
constexpr uint32_t kBarImage = 250;
} // namespace

std::string KJFeedLink(const kjchar* text, size_t most) {
    std::string link;
    if (text == nullptr) {
        return link;
    }
    for (const kjchar* p = text; *p != 0; ++p) {
        // The length test runs before the append, so exactly most characters pass: with most 3,
        // "abc" is returned and "abcd" fails at the d.
        if (*p <= 0x20 || *p >= 0x7F || link.size() >= most) {
            return {};
        }
        link.push_back(static_cast<char>(*p));
    }
    return link;
}

KJResImage* KJFeedSkin(uint32_t i) { return KJGStatus::GetInst()->GetMainRes()->GetImage(i); }

BottomTimer* KJFeedClock(UIBoard* board) {
    auto* clock = new BottomTimer();
    clock->SetDisable(0);
    board->AddUI(kClockAt, clock, 0, 1);
    return clock;
}

UIButton* KJFeedSoftButton(UIBoard* board, uint32_t id, bool right) {
    // The second face is the next picture: 246 and 247 on the right, 248 and 249 on the left.
    const uint32_t normal = right ? 246 : 248;
    auto* button = new UIButton(id, kButtonSize, 1, KJFeedSkin(normal), KJFeedSkin(normal + 1),
                                nullptr, nullptr);
    board->AddUI(right ? kRightButtonAt : kLeftButtonAt, button, 0, 1);
    return button;
}

UIStatus* KJFeedSoftLabel(UIBoard* board, int16_t tip, bool right) {
    auto* label = new UIStatus(kLabelSize);
    // The panel only reads the text; the tip table lives as long as the program.
    label->AddStatus(const_cast<kjchar*>(KJGStatus::GetInst()->GetTiShi(tip)), nullptr);
    label->SetFont(kLabelFont, kLabelFont);
    label->SetDisable(0);
    board->AddUI(right ? kRightLabelAt : kLeftLabelAt, label, 0, 1);
    return label;
}

bool KJFeedCommonAnswer(_zTMSG msg, SysMSGInterface* board, KJMain* main, KJFeedBusy& busy) {
    switch (KJWord32(msg.id)) {
    case ANS_FRONT_PROGRESS:
        if (INetEntry* net = INetEntry::Installed()) {
            net->StopStreamLoad();
        }
        return true;
    case ANS_ERROR:
        // Other errors are left to the board; the rejected one counts as answered even when main
        // is null and no box is shown.
        if (KJWord32(msg.p1) != NETERR_ID_REJECTED) {
            return false;
        }
        if (main != nullptr) {
            main->AddWrongIDMsgBox();
        }
        return true;
    case MSG_TIMER_FIRED:
        // Other timers also count as answered, without a step.
        if (KJWord32(msg.p1) == TIMER_TICK) {
            KJTulVe::GetInst()->SetSysMSGHandle(board);
            busy.Step();
        }
        return true;
    default:
        return false;
    }
}

void KJFeedSprite(KJScreenImage* img, uint32_t i, const _zTRECT& at, const _zTRECT* clip) {
    KJResImage* sprite = KJFeedSkin(i);
    const _zTRECT cut = clip != nullptr ? CutRect(at, *clip) : at;
    if (sprite == nullptr || cut.w == 0 || cut.h == 0) {
        return;
    }
    // The source starts as far into the picture as the clip cut off: at x 60 with a cut from x
    // 100, drawing begins at picture column 40.
    const _zTRECT src{cut.x - at.x, cut.y - at.y, cut.w, cut.h};
    sprite->draw(img, &cut, &src);
}

void KJFeedBar(KJScreenImage* img, const _zTRECT* clip) { KJFeedSprite(img, kBarImage, kStrip, clip); }
