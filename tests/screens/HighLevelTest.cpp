// The settings screen on the real root board, opened from the main screen's menu, saving into the
// device root's record files.
#include "core/INetEntry.h"
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJNetDef.h"
#include "screens/main/HighLevel.h"
#include "screens/main/KJAccountFrame.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "tests/screens/KJFakeSectionBoards.h"
#include "tests/screens/KJMainFixture.h"
#include "tests/support/KJFileUnder.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/UICheckBoxHL.h"
#include "ui/UIMenu.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

class HighLevelTest : public KJMainFixture {
protected:
    // The records as stored, then the main screen on tab 1 with the settings chosen from its menu.
    void Open(uint8_t font, uint8_t storage, uint8_t access, uint32_t autoLogin) {
        KJUserInfo::GetInst()->SetUserID(10042);
        KJUserInfo::GetInst()->ChangePrivateIni([&](_zTPRIVATEINI& p) {
            p.fontStep = font;
            p.autoLogin = autoLogin;
        });
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) {
            ini.storageLocation = storage;
            ini.accessPoint = access;
            ini.accountMode = 1;
        });
        Build(TAB_MAGAZINE);
        net.Take();
        main->OnUserMSGHandle({MENU_ITEM_CHOSEN, KJMainMenu::kMenuId, 3, 0});
        sink->Take();
    }
    HighLevel* Screen() const { return main->GetHighLevel(); }
    UIBoard* Root() const { return root->Root(); }
    void Key(uint32_t key) { Root()->MSGHandle({MSG_KEY_UP, key, 0, 0}); }
    std::vector<int16_t> Indexes() const {
        std::vector<int16_t> out;
        for (int i = 0; i < HighLevel::kSwitches; ++i) {
            out.push_back(Screen()->GetSwitch(i)->GetIndex());
        }
        return out;
    }
    // Delivers what the screen posted to itself or to the main screen.
    void Deliver() {
        for (const _zTMSG& m : sink->Take()) {
            if (m.id == HighLevel::BMSG_FOCUS_FIRST_SWITCH ||
                m.id == HighLevel::BMSG_FOCUS_LAST_SWITCH) {
                Screen()->MSGHandle(m);
            } else {
                main->OnSysMSGHandle(m);
            }
        }
    }

    KJRecordingNet net;
    KJCallLog boards;
    KJFakeSectionMaker maker{&boards};
};

TEST_F(HighLevelTest, MenuOpensItInPlaceOfTheTabsAndAsksTheBalance) {
    Open(0, 1, 1, 1);
    HighLevel* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetID(), HighLevel::kBoardId);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), screen);
    EXPECT_EQ(main->GetViewState(), MAINSTATE_FULLSCREEN);
    EXPECT_EQ(net.Count("PostMsg " + KJHexId(REQ_BALANCE) + " 0 0 3"), 1u);
    EXPECT_FALSE(screen->GetUI(KJAccountFrame::kLeftButtonId)->IsVisible());
    EXPECT_TRUE(screen->GetSwitch(0)->IsFocus());
    Key(KEY_SOFT_RIGHT);
    Deliver();
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(main->GetViewState(), MAINSTATE_TABS);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), main.get());
}

struct StartRow {
    uint8_t font, storage, access;
    uint32_t autoLogin;
    std::vector<int16_t> shown;
};

TEST_F(HighLevelTest, SwitchesStartAtTheStoredValues) {
    const StartRow rows[] = {
        {0, 1, 1, 1, {0, 0, 0, 0}}, {1, 2, 2, 0, {1, 1, 1, 1}}, {0, 0, 0, 5, {0, -1, 1, 0}},
    };
    for (const StartRow& row : rows) {
        Open(row.font, row.storage, row.access, row.autoLogin);
        EXPECT_EQ(Indexes(), row.shown) << int(row.storage) << " " << int(row.access);
    }
}

struct SaveRow {
    std::vector<uint32_t> keys; // moves before saving, from switch 1
    uint8_t font, storage, access;
    uint32_t autoLogin;
};

TEST_F(HighLevelTest, SavingWritesBothFiles) {
    const SaveRow rows[] = {
        {{}, 0, 1, 2, 1},                                    // access 0 shows CMNET and saves 2
        {{KEY_RIGHT}, 1, 1, 2, 1},                           // font
        {{KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_RIGHT}, 0, 2, 1, 1},
        {{KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT}, 0, 1, 2, 0},
    };
    for (const SaveRow& row : rows) {
        Open(0, 1, 0, 1);
        for (uint32_t key : row.keys) {
            Key(key);
        }
        if (!row.keys.empty()) {
            EXPECT_TRUE(Screen()->GetUI(KJAccountFrame::kLeftButtonId)->IsVisible());
        }
        EXPECT_FALSE(Screen()->SavedShown());
        Key(KEY_SOFT_LEFT);
        EXPECT_TRUE(Screen()->SavedShown());
        EXPECT_FALSE(Screen()->GetUI(KJAccountFrame::kLeftButtonId)->IsVisible());
        EXPECT_TRUE(Screen()->GetSwitch(0)->IsFocus());
        const std::vector<uint8_t> ini = KJFileUnder(KJDeviceRootFixture::Root(), "mainini.dat");
        const std::vector<uint8_t> priv = KJFileUnder(KJDeviceRootFixture::Root(), "privateini.dat");
        ASSERT_GT(ini.size(), 0x34u);
        ASSERT_EQ(priv.size(), 32u);
        EXPECT_EQ(ini[0x2F], row.storage);
        EXPECT_EQ(ini[0x34], row.access);
        EXPECT_EQ(priv[1], row.font);
        EXPECT_EQ(Word(priv, 28), row.autoLogin);
    }
}

TEST_F(HighLevelTest, FocusWrapsAroundTheSwitches) {
    Open(0, 1, 1, 1);
    Key(KEY_UP);
    Deliver();
    EXPECT_TRUE(Screen()->GetSwitch(3)->IsFocus());
    Key(KEY_DOWN);
    Deliver();
    EXPECT_TRUE(Screen()->GetSwitch(0)->IsFocus());
}
} // namespace
