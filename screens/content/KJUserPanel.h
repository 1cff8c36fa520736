// The bookcase's user-information panel: nickname, user id, the account's amounts, date and
// count, the traffic counted by the reader, the password and mobile-number buttons and the
// monthly-subscription buttons with the VIP label. Made and owned by the bookcase board; the
// controls are the panel's own on that board. The subscription buttons open the top-up screen
// only through a board message (BMSG_OPEN_BAOYUE), since that screen deletes the bookcase while
// the button's handler would still run. Dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class SysMSGInterface;
class UIBase;
class UIBoard;
class UIButton;
class UIList;
class UIStatus;

// To the bookcase itself: p1 0 the apply button, 1 the cancel button.
constexpr uint32_t BMSG_OPEN_BAOYUE = 0x2169;

class KJUserPanel {
public:
    static constexpr uint32_t kListId = 5798;
    static constexpr uint32_t kPasswordId = 5755;
    static constexpr uint32_t kMobileId = 5756;
    static constexpr uint32_t kApplyId = 5855;
    static constexpr uint32_t kCancelId = 5856;
    static constexpr size_t kRows = 7;

    // addStatic puts the board's background control in when the list is first made.
    KJUserPanel(UIBoard* board, std::function<void()> addStatic);
    ~KJUserPanel();
    KJUserPanel(const KJUserPanel&) = delete;
    KJUserPanel& operator=(const KJUserPanel&) = delete;

    // Shows and fills the panel from the account record; the board checks the tab and hides the
    // other panels first. balanceKnown: a balance answer has arrived.
    void AddUserInfo(bool balanceKnown);
    // Makes the subscription buttons and shows the one the account allows, if any.
    void AddButBaoYue(bool balanceKnown);
    void SetNUserInfoDisable();

    // A click on one of the panel's buttons: NAV_EDIT_ACCOUNT to the main screen (made the
    // receiver first) or BMSG_OPEN_BAOYUE to the bookcase; false for another id.
    bool OnButton(uint32_t id, SysMSGInterface* mainScreen);
    // The top-up mode BMSG_OPEN_BAOYUE's p1 leads to: 4 apply; cancel 3 by SMS, 5 by account;
    // 0 for nothing.
    static int32_t BaoYueMode(uintptr_t which);
    // The focus moves of the user tab for key (KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN) with
    // tabList the board's tab list: true when consumed.
    bool MoveFocus(uint32_t key, UIBase* tabList);

    const std::u16string& Row(size_t i) const { return m_rows.at(i); }
    UIList* List() const { return m_list.get(); }
    UIButton* PasswordButton() const { return m_password.get(); }
    UIButton* MobileButton() const { return m_mobile.get(); }
    UIButton* ApplyButton() const { return m_apply.get(); }
    UIButton* CancelButton() const { return m_cancel.get(); }
    UIStatus* VipLabel() const { return m_vip.get(); }

private:
    void ComposeRows();
    void MakeList();
    void MakeAccountButtons();
    void Focus(UIBase* control);

    UIBoard* m_board;
    std::function<void()> m_addStatic;
    std::unique_ptr<UIList> m_list;
    std::unique_ptr<UIButton> m_password;
    std::unique_ptr<UIButton> m_mobile;
    std::unique_ptr<UIButton> m_apply;
    std::unique_ptr<UIButton> m_cancel;
    std::unique_ptr<UIStatus> m_vip;
    std::array<std::u16string, kRows> m_rows;
    kjchar m_vipText[6] = u"VIP";
};
