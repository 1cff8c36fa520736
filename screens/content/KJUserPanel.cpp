/*
 * Builds the user tab out of three groups of controls and refreshes them from the account record
 * and the stored settings. AddUserInfo is the entry point: it sets up the subscription buttons,
 * refills the text rows, then updates the account buttons and the VIP label. Controls are made on
 * first use and afterwards just shown, hidden, enabled or disabled. Clicks come in through
 * OnButton, which posts messages instead of opening screens itself, and MoveFocus steers the keys
 * by which buttons are enabled.
 */
#include "screens/content/KJUserPanel.h"

#include "core/KJGStatus.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "screens/content/KJBookcaseText.h"
#include "screens/content/KJContentText.h"
#include "screens/content/KJPanelPager.h"
#include "screens/main/KJNavID.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIList.h"
#include "ui/UIStatus.h"

#include <string>

namespace {
constexpr _zTPOINT kListAt{76, 22};
constexpr _zTSIZE kListSize{145, 150};
constexpr _zTFONT kFont{12, {17, 17, 17, 0}};
constexpr _zTCOLOR kWhite{255, 255, 255, 0};
constexpr _zTPOINT kPasswordAt{78, 195};
constexpr _zTSIZE kPasswordSize{63, 20};
constexpr _zTPOINT kMobileAt{145, 195};
constexpr _zTSIZE kMobileSize{71, 20};
constexpr _zTPOINT kVipButtonAt{78, 221};
constexpr _zTSIZE kApplySize{78, 21};
constexpr _zTSIZE kCancelSize{66, 21};
constexpr _zTPOINT kVipLabelAt{167, 47};
constexpr _zTSIZE kVipLabelSize{30, 18};
constexpr _zTFONT kRedFont{12, {255, 0, 0, 0}};
// In valueC this marks a record without figures; ComposeRows then leaves the amounts and the count
// blank behind their labels.
constexpr uint32_t kNoAccountValues = 0xFFFFFFFF;
constexpr uint32_t kAccountModeFree = 2;
constexpr uint32_t kSubscribedBySms = 1;
constexpr uint32_t kSubscribedByAccount = 5;
constexpr int32_t kApplyMode = 4;
constexpr int32_t kCancelSmsMode = 3;
constexpr int32_t kCancelAccountMode = 5;

KJResImage* Skin(uint32_t slot) { return KJGStatus::GetInst()->GetMainRes()->GetImage(slot); }

std::u16string Text(int16_t n) {
    const kjchar* text = KJGStatus::GetInst()->GetText(n);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Units in bits 8 and up, tenths in the low byte, as the fee words.
std::u16string Amount(uint32_t value) { return KJPriceText(true, value, false, true, u""); }

std::u16string Decimal(uint32_t value) {
    const std::string digits = std::to_string(value);
    // Decimal digits are plain ASCII, so each char widens to one UTF-16 unit.
    return std::u16string(digits.begin(), digits.end());
}

// normal, focused (also the third state), disabled and the mask of the place.
std::unique_ptr<UIButton> NewButton(uint32_t id, _zTSIZE size, uint32_t normal, uint32_t focused,
                                    uint32_t disabled, uint32_t mask) {
    // The focused picture serves two states. A disabled slot of 0 means there is no picture for
    // that state, as with the subscription buttons.
    auto button = std::make_unique<UIButton>(id, size, 1, Skin(normal), Skin(focused),
                                             Skin(focused), disabled != 0 ? Skin(disabled) : nullptr);
    button->SetMaskImage(Skin(mask), Skin(mask), Skin(mask), Skin(mask));
    return button;
}

bool Online(const _zTTULVEINI& ini) { return ini.netMode == NETMODE_ONLINE; }
} // namespace

KJUserPanel::KJUserPanel(UIBoard* board, std::function<void()> addStatic)
    : m_board(board), m_addStatic(std::move(addStatic)) {}

KJUserPanel::~KJUserPanel() = default;

void KJUserPanel::ComposeRows() {
    // Works on a copy of the account record, so all rows come from the same reading of it.
    const _GET_BALANCE_ACK account = KJUserInfo::GetInst()->GetUserAccount();
    const bool values = account.valueC != kNoAccountValues;
    m_rows[0] = Text(48) + KJUserInfo::GetInst()->GetUserNick();
    m_rows[1] = Text(49) + Decimal(KJUserInfo::GetInst()->GetUserID());
    m_rows[2] = Text(51) + (values ? Amount(account.valueA) : u"");
    m_rows[3] = Text(52) + (values ? Amount(account.valueB) : u"");
    // Cleared instead of left out, so the list has seven rows even without a date. The date
    // depends on valueB being nonzero, and month and day are not padded: May is "5", not "05".
    m_rows[4].clear();
    if (account.valueB != 0) {
        m_rows[4] = u"(" + Decimal(account.date.year) + Text(114) + Decimal(account.date.month) +
                    Text(115) + Decimal(account.date.day) + Text(116) + Text(117) + u")";
    }
    m_rows[5] = Text(108) + (values ? Decimal(account.valueC) : u"");
    m_rows[6] = Text(53) + KJBookcaseTraffic(KJGStatus::GetInst()->GetTulveIni().traffic);
}

void KJUserPanel::MakeList() {
    m_list = std::make_unique<UIList>(kListId, kListSize, _zTSIZE{0, 0}, 0);
    m_list->SetFont(kFont);
    // Focused text has the same font as the rest and both selection colours are white, so no row
    // stands out. The list is for reading and stays disabled.
    m_list->SetFocusTextColor(kFont);
    m_list->SetSelectColor(kWhite, kWhite);
    int32_t textWidth = kListSize.w;
    int32_t noteWidth = 0;
    m_list->SetTextWidth(textWidth, noteWidth);
    m_list->SetDisable(0);
    m_board->AddUI(kListAt, m_list.get(), 0, 1);
    if (m_addStatic) {
        m_addStatic();
    }
}

void KJUserPanel::MakeAccountButtons() {
    // The two account buttons are made together, so the first one stands for both.
    if (m_password != nullptr) {
        return;
    }
    m_password = NewButton(kPasswordId, kPasswordSize, 135, 134, 136, 137);
    m_mobile = NewButton(kMobileId, kMobileSize, 139, 138, 140, 141);
    m_board->AddUI(kPasswordAt, m_password.get(), 0, 1);
    m_board->AddUI(kMobileAt, m_mobile.get(), 0, 1);
}

void KJUserPanel::AddUserInfo(bool balanceKnown) {
    // Has to come before MakeAccountButtons: MoveFocus tests m_password alone and then uses
    // m_apply and m_cancel, which exist because of this order.
    AddButBaoYue(balanceKnown);
    if (m_list == nullptr) {
        MakeList();
    } else {
        // Makes the list visible without KJPanelShow, which would also enable it.
        m_list->SetVisible(1, 0);
    }
    KJPanelClear(m_list.get());
    ComposeRows();
    for (const std::u16string& row : m_rows) {
        m_list->Add(row.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    m_list->RePaintThis();

    MakeAccountButtons();
    const _zTTULVEINI ini = KJGStatus::GetInst()->GetTulveIni();
    // Offline the buttons stay in sight but cannot be used.
    for (UIButton* button : {m_password.get(), m_mobile.get()}) {
        // SetDisable takes 1 for enabled and 0 for disabled.
        button->SetDisable(Online(ini) ? 1 : 0);
        button->SetVisible(1, 1);
    }
    // The label goes by the stored settings, whereas the subscription buttons go by the account
    // record, so the two can differ.
    if (ini.smsSubscribed != 0 && Online(ini)) {
        if (m_vip == nullptr) {
            m_vip = std::make_unique<UIStatus>(kVipLabelSize);
            m_vip->AddStatus(m_vipText, nullptr);
            m_vip->SetFont(kRedFont, kRedFont);
            m_board->AddUI(kVipLabelAt, m_vip.get(), 0, 1);
        }
        m_vip->SetVisible(1, 1);
    } else if (m_vip != nullptr) {
        m_vip->SetVisible(0, 1);
    }
}

void KJUserPanel::AddButBaoYue(bool balanceKnown) {
    if (m_apply == nullptr) {
        m_apply = NewButton(kApplyId, kApplySize, 147, 146, 0, 150);
        m_cancel = NewButton(kCancelId, kCancelSize, 149, 148, 0, 150);
        m_board->AddUI(kVipButtonAt, m_apply.get(), 0, 1);
        m_board->AddUI(kVipButtonAt, m_cancel.get(), 0, 1);
    }
    const _zTTULVEINI ini = KJGStatus::GetInst()->GetTulveIni();
    bool apply = false;
    bool cancel = false;
    // Offline, in the free account mode or before a balance answer, both flags stay false and
    // neither button is offered.
    if (Online(ini) && ini.accountMode != kAccountModeFree && balanceKnown) {
        const _GET_BALANCE_ACK account = KJUserInfo::GetInst()->GetUserAccount();
        // A subscriber whose record is not cancellable gets neither button: apply is false because
        // smsSubscribed is set, cancel is false because cancellable is 0.
        apply = account.smsSubscribed == 0;
        cancel = account.smsSubscribed != 0 && account.cancellable != 0;
    }
    // They share one place: the hidden one first, so the shown one is drawn last.
    KJPanelShow(apply ? m_cancel.get() : m_apply.get(), false);
    // With both flags false the line before hides the apply button and this one hides the cancel
    // button, so nothing is left. With apply true, cancel is hidden and apply shown.
    KJPanelShow(apply ? m_apply.get() : m_cancel.get(), apply || cancel);
}

void KJUserPanel::SetNUserInfoDisable() {
    if (m_list != nullptr) {
        // Visibility alone is enough for the list, which was disabled when it was made.
        m_list->SetVisible(0, 1);
    }
    if (m_vip != nullptr) {
        m_vip->SetVisible(0, 1);
    }
    for (UIButton* button : {m_password.get(), m_mobile.get(), m_apply.get(), m_cancel.get()}) {
        // The buttons may not exist yet, because the panel can be hidden before it was ever
        // filled.
        if (button != nullptr) {
            KJPanelShow(button, false);
        }
    }
}

bool KJUserPanel::OnButton(uint32_t id, SysMSGInterface* mainScreen) {
    switch (id) {
    case kPasswordId:
    case kMobileId:
        KJTulVe::GetInst()->SetSysMSGHandle(mainScreen);
        // The last parameter tells the receiver which value to edit: 1 for the mobile number, 0
        // for the password.
        PostMSG(NAV_EDIT_ACCOUNT, 0, id == kMobileId ? 1 : 0);
        return true;
    case kApplyId:
    case kCancelId:
        PostMSG(BMSG_OPEN_BAOYUE, id == kCancelId ? 1 : 0, 0);
        return true;
    default:
        return false;
    }
}

int32_t KJUserPanel::BaoYueMode(uintptr_t which) {
    // Applying needs no look at the account. Cancelling depends on how the subscription was taken
    // out, and an unknown kind yields 0.
    if (which == 0) {
        return kApplyMode;
    }
    switch (KJUserInfo::GetInst()->GetUserAccount().subscriptionKind) {
    case kSubscribedBySms:
        return kCancelSmsMode;
    case kSubscribedByAccount:
        return kCancelAccountMode;
    default:
        return 0;
    }
}

void KJUserPanel::Focus(UIBase* control) { m_board->SetFocusToUI(control, 1); }

bool KJUserPanel::MoveFocus(uint32_t key, UIBase* tabList) {
    // The buttons appear with the first AddUserInfo; before that there is nowhere to move the
    // focus.
    if (m_password == nullptr || tabList == nullptr) {
        return false;
    }
    const bool onAccount = m_password->IsFocus() != 0 || m_mobile->IsFocus() != 0;
    const bool onSubscription = m_apply->IsFocus() != 0 || m_cancel->IsFocus() != 0;
    switch (key) {
    case KEY_RIGHT:
        // A nonzero IsDisable means enabled, so offline the focus stays on the tab list and the
        // key is reported as not consumed.
        if (tabList->IsFocus() != 0 && m_password->IsDisable() != 0) {
            Focus(m_password.get());
            return true;
        }
        // The mobile button is not tested, since AddUserInfo enables and disables both account
        // buttons together.
        if (m_password->IsFocus() != 0) {
            Focus(m_mobile.get());
            return true;
        }
        return false;
    case KEY_LEFT:
        if (m_mobile->IsFocus() != 0) {
            Focus(m_password.get());
            return true;
        }
        if (m_password->IsFocus() != 0 || onSubscription) {
            Focus(tabList);
            return true;
        }
        return false;
    case KEY_DOWN:
        if (!onAccount) {
            return false;
        }
        // At most one of the two subscription buttons is enabled, so the order of these tests does
        // not matter. With neither, the key is left to the caller.
        if (m_apply->IsDisable() != 0) {
            Focus(m_apply.get());
            return true;
        }
        if (m_cancel->IsDisable() != 0) {
            Focus(m_cancel.get());
            return true;
        }
        return false;
    case KEY_UP:
        // Up leads to the password button even when the focus had come down from the mobile
        // button.
        if (onSubscription) {
            Focus(m_password.get());
            return true;
        }
        return false;
    default:
        return false;
    }
}
