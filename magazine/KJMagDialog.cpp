/*
 * Supplies the common frame of the full-screen boxes. A box calls KJMagFullScreen first, for its
 * size and background, then Build for the buttons, Draw on each paint and Delete from its
 * destructor. The buttons get no pen handling here: boxes test kOk and kCancel through
 * KJMagInside.
 */
#include "magazine/KJMagDialog.h"

#include "core/KJGStatus.h"
#include "core/KJScreenImage.h"
#include "magazine/KJMagMenuFaces.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIStatic.h"

namespace {
constexpr _zTFONT kTitleFont{13, {49, 92, 135, 0}};
constexpr _zTPOINT kStrip{60, 296};
constexpr _zTFONT kCaptionFont{12, {255, 255, 255, 0}};

// Faces come in pairs, face and face + 1: OK uses 248 and 249, Cancel 246 and 247.
UIButton* MakeButton(uint32_t id, uint32_t face, int16_t caption, int16_t x) {
    auto* button = new UIButton(id, {KJMagDialogRow::kOk.w, KJMagDialogRow::kOk.h}, 1,
                                KJMagFace(face), KJMagFace(face + 1), nullptr, nullptr);
    button->AddText(KJGStatus::GetInst()->GetTiShi(caption));
    button->SetExcursion(x);
    button->SetFont(kCaptionFont);
    button->SetExFont(kCaptionFont);
    button->SetNoLocalRepaint(1);
    return button;
}
} // namespace

void KJMagDialogRow::Build(UIBoard* board) {
    ok = MakeButton(2005, 248, 197, 5);
    cancel = MakeButton(2006, 246, 196, 16);
    strip = KJMagFace(250);
    board->AddUI({kOk.x, kOk.y}, ok, 0, 1);
    board->AddUI({kCancel.x, kCancel.y}, cancel, 0, 1);
}

// Clearing the pointers makes a second call harmless. The strip image is not the row's to delete.
void KJMagDialogRow::Delete() {
    delete ok;
    delete cancel;
    ok = cancel = nullptr;
}

void KJMagDialogRow::Draw(KJScreenImage* img, _zTPOINT origin, int16_t title) const {
    if (strip != nullptr) {
        img->draw(strip, origin.x + kStrip.x, origin.y + kStrip.y, nullptr);
    }
    KJMagDrawLabel(img, {origin.x + 45, origin.y + 36}, title);
}

UIStatic* KJMagFullScreen(UIBoard* board, ShowInterface* owner, uint32_t id) {
    uint16_t w = 240;
    uint16_t h = 320;
    KJGStatus::GetInst()->GetScrArea(w, h);
    board->AdjustArea({w, h});
    auto* background = new UIStatic(owner, id, {240, 320});
    board->AddUI({0, 0}, background, 0, 1);
    return background;
}

void KJMagDrawLabel(KJScreenImage* img, _zTPOINT at, int16_t text) {
    const kjchar* t = KJGStatus::GetInst()->GetText(text);
    if (t != nullptr) {
        img->TextOut(at.x, at.y, t, &kTitleFont);
    }
}

// Right and bottom edges are outside: kOk covers x 0 to 59, and x 60 already belongs to the strip.
// An empty rectangle contains no point.
bool KJMagInside(const _zTRECT& r, int32_t x, int32_t y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}
