/*
 * Lays out a three-field form over the shared editor and waits for it to be closed. Button size
 * and margins come from the skin, and the resulting rectangles are kept because MSGHandle tests
 * pen releases against them itself. A soft key or a release on either button sends
 * MENU_COMMEND_CLOSE; the destructor then hides the editor fields, which would otherwise outlive
 * the box.
 */
#include "magazine/KJMagCommend.h"

#include "core/KJGStatus.h"
#include "core/KJGskin.h"
#include "core/KJMsgID.h"
#include "magazine/KJMagDialog.h"
#include "ui/KJEditor.h"
#include "ui/UIButton.h"
#include "ui/UIMsgID.h"
#include "ui/UIPen.h"
#include "ui/UIStatic.h"

namespace {
struct Field {
    _zTRECT rect;
    uint8_t type;
    int32_t length;
    int16_t label;
    _zTPOINT labelAt;
};
// The position in this table is also the editor's field number. Each label starts 24 above its
// field and 5 to the right, as 60 - 36 = 24 in the first row.
constexpr Field kFields[] = {
    {{40, 60, 160, 15}, 1, 16, 11, {45, 36}},
    {{40, 110, 160, 15}, 0, 16, 12, {45, 86}},
    {{40, 160, 160, 60}, 0, 64, 13, {45, 136}},
};

// Reads 0 without a skin. The button rectangles are then empty and no pen release hits them, but
// the soft keys still close the box.
int32_t SkinInt(uint32_t i) {
    const KJGskin* skin = KJGStatus::GetInst()->GetGskin();
    return skin != nullptr ? skin->GetInt32(i) : 0;
}
} // namespace

KJMagCommend::KJMagCommend(const kjchar* /*unused*/) : UIBoard(3006, 0, 0, {0, 0, 0, 0}, 0) {
    m_background = KJMagFullScreen(this, this, 3102);
    const int32_t w = GetRect().w;
    const int32_t h = GetRect().h;
    const _zTSIZE size{SkinInt(3), SkinInt(4)};
    // Measured up from the bottom edge: with h 320, a button height of 24 and a gap of 2, y is
    // 294.
    const int32_t y = h - size.h - SkinInt(10);
    m_buttonRects[0] = {SkinInt(9), y, size.w, size.h};
    m_buttonRects[1] = {w - size.w - SkinInt(9), y, size.w, size.h};
    for (uint32_t i = 0; i < 2; ++i) {
        m_buttons[i] = new UIButton(3400 + i, size, 1, nullptr, nullptr, nullptr, nullptr);
        AddUI({m_buttonRects[i].x, m_buttonRects[i].y}, m_buttons[i], 0, 1);
    }
    KJEditor* editor = KJEditor::GetInst();
    if (editor == nullptr) {
        return;
    }
    for (uint8_t i = 0; i < 3; ++i) {
        editor->SetEditRect(i, kFields[i].rect);
        editor->SetEditType(i, kFields[i].type);
        editor->SetMaxLen(i, kFields[i].length);
        editor->SetVisible(i, 1);
    }
    editor->SetUIBoard(this);
    editor->SetFocus(0, 1);
}

KJMagCommend::~KJMagCommend() {
    delete m_background;
    for (UIButton* button : m_buttons) {
        delete button;
    }
    if (KJEditor* editor = KJEditor::GetInst()) {
        for (uint8_t i = 0; i < 3; ++i) {
            editor->SetVisible(i, 0);
            editor->SetFocus(i, 0);
        }
    }
}

int KJMagCommend::MSGHandle(_zTMSG msg) {
    if (msg.id == MSG_KEY_UP && (msg.p1 == KEY_SOFT_LEFT || msg.p1 == KEY_SOFT_RIGHT)) {
        // p1 carries the soft key's code here, while both buttons send 0.
        SendUserMsg({MENU_COMMEND_CLOSE, msg.p1, msg.p2, msg.p3});
        return 1;
    }
    if (msg.id != MSG_PEN_UP) {
        return 0;
    }
    for (const _zTRECT& r : m_buttonRects) {
        if (KJMagInside(r, UIPenX(msg), UIPenY(msg))) {
            SendUserMsg({MENU_COMMEND_CLOSE, 0, msg.p2, msg.p3});
            return 1;
        }
    }
    return 0;
}

void KJMagCommend::StaticShow(KJScreenImage* img, _zTPOINT origin) {
    for (const Field& f : kFields) {
        KJMagDrawLabel(img, {origin.x + f.labelAt.x, origin.y + f.labelAt.y}, f.label);
    }
}

void KJMagCommend::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT /*clip*/) {
    StaticShow(img, origin);
}
