/*
 * Runs a form that turns typed text into a bookmark. The constructor sets up field 0 of the shared
 * editor and takes over the root board's user messages; the destructor hides the field again.
 * MSGHandle reduces soft keys and pen releases to OK or Cancel. An OK without a name keeps the
 * form open with a warning, while a named OK stores the mark; that OK and Cancel both end in
 * MENU_MARKS_CHANGED.
 */
#include "magazine/KJMagAddMark.h"

#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJScreenImage.h"
#include "core/KJUserRecord.h"
#include "ui/KJEditor.h"
#include "ui/UIMsgID.h"
#include "ui/UIPen.h"
#include "ui/UIStatic.h"

namespace {
constexpr uint8_t kField = 0;
constexpr _zTRECT kFieldRect{40, 60, 160, 27};
// One unit outside kFieldRect on each side: 40 - 1 = 39 and 160 + 2 = 162, so the frame surrounds
// the field.
constexpr _zTRECT kOutline{39, 59, 162, 29};
constexpr _zTCOLOR kOutlineColour{183, 193, 202, 0};
constexpr _zTRECT kWarning{38, 105, 161, 25};
constexpr _zTSIZE kCorner{4, 4};
constexpr _zTCOLOR kWarningFill{32, 173, 229, 0};
constexpr _zTCOLOR kWarningFrame{110, 110, 110, 0};
constexpr _zTFONT kWarningFont{12, {255, 255, 255, 0}};
constexpr int16_t kTitle = 8;
constexpr int16_t kEmptyName = 138;
constexpr uint8_t kRecordMark = 6;
} // namespace

KJMagAddMark::KJMagAddMark(const kjchar* defaultText, uint32_t magId, uint16_t page,
                           UIUserMsgHandle* owner)
    : UIBoard(3007, 0, 0, {0, 0, 0, 0}, 0), m_owner(owner), m_magId(magId), m_page(page) {
    m_background = KJMagFullScreen(this, this, 3101);
    m_row.Build(this);
    if (KJEditor* editor = KJEditor::GetInst()) {
        editor->SetEditRect(kField, kFieldRect);
        editor->SetEditType(kField, 0);
        editor->SetMaxLen(kField, kMaxName);
        editor->SetVisible(kField, 1);
        editor->SetEditText(kField, defaultText);
        editor->SetUIBoard(this);
        editor->SetFocus(kField, 1);
    }
    UIBoard::GetGlobalBoard()->SetUserMsgHandle(this);
}

KJMagAddMark::~KJMagAddMark() {
    // Deleted while open (the screen goes): the owner gets its messages back.
    UIBoard* root = UIBoard::GetGlobalBoard();
    // OK and Cancel have already handed the messages back by now, so a handler set since then must
    // not be replaced.
    if (root->GetUserMsgHandle() == this) {
        root->SetUserMsgHandle(m_owner);
    }
    delete m_background;
    m_row.Delete();
    if (KJEditor* editor = KJEditor::GetInst()) {
        editor->SetVisible(kField, 0);
        editor->SetFocus(kField, 0);
    }
}

int KJMagAddMark::MSGHandle(_zTMSG msg) {
    bool ok = false;
    bool cancel = false;
    if (msg.id == MSG_KEY_UP) {
        ok = msg.p1 == KEY_SOFT_LEFT;
        cancel = msg.p1 == KEY_SOFT_RIGHT;
    } else if (msg.id == MSG_PEN_UP) {
        ok = KJMagInside(KJMagDialogRow::kOk, UIPenX(msg), UIPenY(msg));
        cancel = KJMagInside(KJMagDialogRow::kCancel, UIPenX(msg), UIPenY(msg));
    }
    KJEditor* editor = KJEditor::GetInst();
    // Without an editor the name stays null: OK then only warns, while Cancel still closes.
    const kjchar* name = editor != nullptr ? editor->GetEditText(kField) : nullptr;
    if (ok && name == nullptr) {
        m_warning = 1;
        RePaintThis();
        return 1;
    }
    // Reached by every message except an OK without a name, so even one the form ignores takes the
    // warning down.
    if (m_warning != 0) {
        m_warning = 0;
        RePaintThis();
    }
    if (!ok && !cancel) {
        return 0;
    }
    if (ok) {
        KJGStatus::GetInst()->SetMark(m_magId, name, m_page);
        KJUserRecord::GetInst()->SetRecord(kRecordMark);
    }
    // The mark is stored and the owner is the handler again before the notice goes out, so whoever
    // reacts to it finds both done.
    UIBoard::GetGlobalBoard()->SetUserMsgHandle(m_owner);
    SendUserMsg({MENU_MARKS_CHANGED, 0, msg.p2, msg.p3});
    return 1;
}

void KJMagAddMark::StaticShow(KJScreenImage* img, _zTPOINT origin) {
    const _zTRECT whole{origin.x, origin.y, m_rect.w, m_rect.h};
    img->FillRect(&whole, KJMagDialogRow::kPaper);
    m_row.Draw(img, origin, kTitle);
    const _zTRECT outline{origin.x + kOutline.x, origin.y + kOutline.y, kOutline.w, kOutline.h};
    img->DrawRect(&outline, kOutlineColour);
    if (m_warning == 0) {
        return;
    }
    // Sits below the outline, which ends at 59 + 29 = 88; the text starts 2 right of and 5 below
    // the box's corner.
    const _zTRECT box{origin.x + kWarning.x, origin.y + kWarning.y, kWarning.w, kWarning.h};
    img->FillRoundRect(&box, &kCorner, kWarningFill);
    img->RoundRect(&box, &kCorner, kWarningFrame);
    const kjchar* text = KJGStatus::GetInst()->GetText(kEmptyName);
    if (text != nullptr) {
        img->TextOut(origin.x + 40, origin.y + 110, text, &kWarningFont);
    }
}

void KJMagAddMark::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT /*clip*/) {
    StaticShow(img, origin);
}
