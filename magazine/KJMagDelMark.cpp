/*
 * Shows the bookmarks as a check list and turns the ticks into a keep table for KJGStatus. Keys go
 * to the list as well as to the box; pen releases are first tested against OK and Cancel, and the
 * rest go to the list in its own coordinates. Both OK and Cancel end in MENU_MARKS_CHANGED with p1
 * 1, so the message alone does not tell whether something was deleted.
 */
#include "magazine/KJMagDelMark.h"

#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJScreenImage.h"
#include "ui/UICheckBox.h"
#include "ui/UIMsgID.h"
#include "ui/UIPen.h"
#include "ui/UIStatic.h"

namespace {
constexpr _zTPOINT kListAt{45, 57};
constexpr _zTRECT kPaperAbove{0, 0, 240, 296};
constexpr int16_t kTitle = 9;
} // namespace

KJMagDelMark::KJMagDelMark(uint32_t magId, const kjchar* text0, const kjchar* text1,
                           const kjchar* text2)
    : UIBoard(3005, 0, 0, {0, 0, 0, 0}, 0), m_magId(magId) {
    m_background = KJMagFullScreen(this, this, 3104);
    m_row.Build(this);
    m_list = new UICheckBox(3701, {150, 100}, 0);
    m_list->SetSelectColor({32, 173, 229, 0}, {204, 204, 204, 0});
    for (const kjchar* text : {text0, text1, text2}) {
        if (text != nullptr) {
            m_list->Add(text, nullptr, 1);
        }
    }
    AddUI(kListAt, m_list, 0, 1);
    SetFocusToUI(m_list, 1);
}

KJMagDelMark::~KJMagDelMark() {
    delete m_background;
    m_row.Delete();
    delete m_list;
}

void KJMagDelMark::Delete() {
    int16_t n = m_list->GetListCount();
    const uint8_t* checked = m_list->GetCheckStatus();
    // The table is the reverse of the ticks: checked rows 1, 0, 1 give keep 0, 1, 0. Entries past
    // the last row stay 0, and without a check table each row is kept. The loop also stops at
    // KJ_MARK_MAX, the size of keep.
    uint8_t keep[KJ_MARK_MAX] = {};
    for (int16_t i = 0; i < n && i < static_cast<int16_t>(KJ_MARK_MAX); ++i) {
        keep[i] = checked != nullptr && checked[i] != 0 ? 0 : 1;
    }
    KJGStatus::GetInst()->KeepMarks(m_magId, keep);
}

int KJMagDelMark::MSGHandle(_zTMSG msg) {
    if (msg.id == MSG_KEY_UP) {
        bool ok = msg.p1 == KEY_SOFT_LEFT;
        bool cancel = msg.p1 == KEY_SOFT_RIGHT;
        // The list sees the key before Delete reads the ticks, so a change this key makes still
        // counts.
        m_list->MSGHandle(msg);
        if (!ok && !cancel) {
            return 0;
        }
        if (ok) {
            Delete();
        }
        SendUserMsg({MENU_MARKS_CHANGED, 1, msg.p2, msg.p3});
        return 1;
    }
    if (msg.id != MSG_PEN_UP) {
        return 0;
    }
    const int32_t x = UIPenX(msg);
    const int32_t y = UIPenY(msg);
    if (KJMagInside(KJMagDialogRow::kOk, x, y)) {
        Delete();
        SendUserMsg({MENU_MARKS_CHANGED, 1, msg.p2, msg.p3});
    } else if (KJMagInside(KJMagDialogRow::kCancel, x, y)) {
        SendUserMsg({MENU_MARKS_CHANGED, 1, msg.p2, msg.p3});
    } else {
        // The list expects positions relative to its corner: a release at (60, 80) becomes (15,
        // 23).
        m_list->MSGHandle({msg.id, static_cast<uintptr_t>(x - kListAt.x),
                           static_cast<uintptr_t>(y - kListAt.y), msg.p3});
    }
    return 1;
}

void KJMagDelMark::StaticShow(KJScreenImage* img, _zTPOINT origin) {
    // Only the first paint fills the button row's ground; later ones stop at 296, the top of the
    // buttons, and Draw puts just the strip and title back.
    if (m_firstPaint != 0) {
        m_firstPaint = 0;
        const _zTRECT whole{origin.x, origin.y, m_rect.w, m_rect.h};
        img->FillRect(&whole, KJMagDialogRow::kPaper);
    } else {
        const _zTRECT above{origin.x, origin.y, kPaperAbove.w, kPaperAbove.h};
        img->FillRect(&above, KJMagDialogRow::kPaper);
    }
    m_row.Draw(img, origin, kTitle);
}

void KJMagDelMark::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    img->FillRect(&clip, KJMagDialogRow::kPaper);
    m_row.Draw(img, origin, kTitle);
}
