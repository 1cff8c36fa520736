#include "screens/content/KJFeed.h"

#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMainRes.h"
#include "core/KJResImage.h"
#include "ui/BottomTimer.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIFlash.h"
#include "ui/UIStatus.h"

namespace {
constexpr _zTSIZE kButtonSize{60, 24};
constexpr _zTSIZE kLabelSize{36, 18};
constexpr _zTPOINT kLeftButtonAt{0, 296};
constexpr _zTPOINT kRightButtonAt{180, 296};
constexpr _zTPOINT kLeftLabelAt{4, 301};
constexpr _zTPOINT kRightLabelAt{195, 301};
constexpr _zTPOINT kClockAt{5, 299};
constexpr _zTPOINT kFlashAt{64, 298};
constexpr _zTRECT kStrip{60, 296, 120, 24};
constexpr _zTFONT kLabelFont{12, {255, 255, 255, 0}};
constexpr uint32_t kBarImage = 250;
constexpr int16_t kWaitText = 118;
constexpr int32_t kFlashInterval = 500;
} // namespace

std::string KJFeedLink(const kjchar* text, size_t most) {
    std::string link;
    if (text == nullptr) {
        return link;
    }
    for (const kjchar* p = text; *p != 0; ++p) {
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

UIFlash* KJFeedFlash(UIBoard* board, UIFlash* flash, BottomTimer* clock, const kjchar* text) {
    clock->HideTime();
    if (flash == nullptr) {
        flash = new UIFlash(FLASH_SMALL, kFlashInterval);
    } else {
        board->RemoveUI(flash, 0, 0);
    }
    flash->ChangText(text != nullptr ? text : KJGStatus::GetInst()->GetText(kWaitText));
    flash->SetDisable(0);
    board->AddUI(kFlashAt, flash, 0, 1);
    flash->Start();
    return flash;
}

void KJFeedSprite(KJScreenImage* img, uint32_t i, const _zTRECT& at, const _zTRECT* clip) {
    KJResImage* sprite = KJFeedSkin(i);
    const _zTRECT cut = clip != nullptr ? CutRect(at, *clip) : at;
    if (sprite == nullptr || cut.w == 0 || cut.h == 0) {
        return;
    }
    const _zTRECT src{cut.x - at.x, cut.y - at.y, cut.w, cut.h};
    sprite->draw(img, &cut, &src);
}

void KJFeedBar(KJScreenImage* img, const _zTRECT* clip) { KJFeedSprite(img, kBarImage, kStrip, clip); }
