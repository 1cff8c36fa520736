// The main screen of the logged-in reader: no board itself, it puts its parts on the root board
// (background, tab bar, arrows, the section board of the current tab) and is the root board's
// user-message handler and the default system-message receiver. It owns every part and section
// board it makes. Made only by KJGStatus::GotoMain, owned by the global state and deleted through
// MSG_DELETE_MAIN after the root board was emptied. Dispatcher thread (SetTime: GUI thread, under
// the screen lock the dispatcher holds per message), screen lock held.
#pragma once

#include "core/IMainScreen.h"
#include "core/SysMSGInterface.h"
#include "net/KJCatalogPackets.h"
#include "ui/ShowInterface.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <memory>

class AddMoney;
class HighLevel;
class IBookcaseBoard;
class IChannelBoard;
class IContentBoard;
class INewsItemBoard;
class IStoreBoard;
class KJMainMenu;
class MainTop;
class UIBoard;
class UIButton;
class UIMessage;
class UIStatic;

// The views; views 1 to 3 are the store page of tabs 1 to 3 (view 3 also that of the hot list).
enum : int32_t {
    MAINSTATE_TABS = 0,
    MAINSTATE_TITLE = 1,
    MAINSTATE_CHANNEL = 4,
    MAINSTATE_CUSTOMIZE = 5,
    MAINSTATE_NEWS_ITEM = 6,
    MAINSTATE_FULLSCREEN = 7,
};

class KJMain : public UIUserMsgHandle, public ShowInterface, public SysMSGInterface,
               public IMainScreen {
public:
    static constexpr uint32_t kBackId = 198;
    static constexpr uint32_t kRightArrowId = 5563;
    static constexpr uint32_t kLeftArrowId = 5564;
    static constexpr int32_t kWrongIdTag = 7100;
    static constexpr int32_t kExitTag = 7100;
    static constexpr int32_t kDeleteTag = 7122;
    // The bookcase's delete button, focused again after the delete confirmation.
    static constexpr uint32_t kBookcaseDeleteId = 7009;
    static constexpr uint32_t kStorePageId = 5899;
    // The buffers the open channel, news item and system message are requested with.
    static constexpr size_t kLinkBytes = 128;
    static constexpr size_t kSysMsgBytes = 256;
    // The channel title: 19 characters and the terminator.
    static constexpr size_t kTitleUnits = 20;

    // flag 0: the registration screen opens in switch-user mode at once.
    explicit KJMain(int32_t flag);
    ~KJMain() override;
    KJMain(const KJMain&) = delete;
    KJMain& operator=(const KJMain&) = delete;

    // Tab switching: each enters its tab unless it is current already (and reenterTab is 0).
    void GotoBookCase(char focus);
    void GotoMagazine();
    void GotoNewsPaper();
    void GotoBook();
    void GotoInternet();
    // Takes the tab parts off the root board for a full-screen board of view 7, and back.
    void ReMoveMain();
    void AddMain();
    // The top-up and subscription screen in an ADDMONEY_ mode, in place of the tab view.
    void GotoBaoYue(int32_t mode);
    // The settings screen in mode, unless one is open.
    void OpenHighLevel(int16_t mode);

    // The rejected-account box, once however many boards report it.
    void AddWrongIDMsgBox();
    void OnLine();
    void OffLine();
    // The soft-key bar's busy animation for the section boards; null text: the waiting text.
    void StartFlashMenu(const kjchar* text);
    void StopFlashMenu();
    void RunFlashMenu();
    // 0 disables the soft-key bar, nonzero enables and repaints it.
    void SetMenuDis(int enable);
    // Menu choices and the sub-menu opening; the caller goes on with its own handling.
    void ToDoMenuMsg(_zTMSG msg);
    // Set by a section board while its access-point chooser is open: the soft keys go to it.
    void SetNetSelOpen(uint32_t open) { m_netSelOpen = open; }
    bool IsNetSelOpen() const { return m_netSelOpen != 0; }

    // Called by the boards.
    // The hot choice a store page was opened on (a copy: the board it came from is gone); null
    // for none.
    const _MAG_CATALOG_ITEM* GetHotCurSel() const { return m_hasHot ? &m_hotRecord : nullptr; }
    uint32_t GetIsHot() const { return m_fromHot; }
    int32_t GetCurSelHotIndex() const { return m_hotIndex; }
    uint32_t GetCurSelMagNameID() const { return m_titleNameId; }
    void SetToCustomSta();
    // Null before the first channel was opened.
    kjchar* GetNetManTitle() const { return m_channelTitle.get(); }
    void GetNetManLeftAndRight(int32_t& left, int32_t& right) const;
    // Select on the tab bar: the focus goes down to the section board of the focused tab.
    void SetFocusToAllUIMan();
    // After a pop-up menu closed: the focus back to the first part that had it.
    void SetFocusToKJmain();

    void SetTime(_zTMSG clock) override;
    void SetMenuVisiable(int visible) override;
    void LoadMagFailedTiShi() override;
    void SetXiaXin() override;

    MainTop* GetTabBar() const { return m_tabBar; }
    IBookcaseBoard* GetBookcase() const { return m_bookcase; }
    IContentBoard* GetContentBoard() const { return m_contentBoard; }
    IStoreBoard* GetStorePage() const { return m_titlePage; }
    IChannelBoard* GetChannelBoard() const { return m_channelBoard; }
    INewsItemBoard* GetNewsItem() const { return m_newsItem; }
    UIButton* GetRightArrow() const { return m_rightArrow; }
    UIButton* GetLeftArrow() const { return m_leftArrow; }
    int32_t GetViewState() const { return m_viewState; }
    KJMainMenu* GetMenuBar() const { return m_menuBar; }
    UIMessage* GetExitBox() const { return m_exitBox; }
    UIMessage* GetDeleteBox() const { return m_deleteBox; }
    AddMoney* GetTopUpBoard() const { return m_topUpBoard; }
    HighLevel* GetHighLevel() const { return m_highLevel; }
    // 1: the next notification for the current tab enters it again.
    void SetReenterTab(uint32_t on) { m_reenterTab = on; }
    bool IsReenterTab() const { return m_reenterTab != 0; }
    // close 0: the channel board opens in place of the tab view; 1: it closes back to tab 4.
    void SetTopAllDis(int close, _zTMSG msg);

    // Every notification and system message ends here: consumed.
    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;
    // The background of view 0: the right side, the divider and the left list's area.
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

private:
    static uint8_t CurrentTab();
    void EnterTab(int32_t tab);
    void EnterContentTab(uint8_t tab);
    void ClearTips();
    void StopBoardsBusy();
    void OnArrowButton(uint32_t id);
    void OnButtonArrowKey(uintptr_t key);
    void OnFocusIn(uintptr_t id);
    void OnWrongIdAnswer(uintptr_t answer);
    void OnDeleteAnswer(_zTMSG msg);
    void OnExitAnswer(uintptr_t answer);
    void AskExit();
    void AskDelete();
    UIMessage* AddBox(int16_t text, int32_t tag);
    void CloseBox(UIMessage*& box);
    void OnPopupChoice(_zTMSG msg);
    void OnSubMenuChoice(uintptr_t item);
    void TipBoth(const kjchar* text);
    void CloseTopUp();
    void CloseHighLevel();
    void ShowHelp();
    void ShowTip(const kjchar* text);
    void AddBookcase(int32_t startView);
    void MakeBookcase(int32_t startView);
    void MakeContentBoard();
    void NewTabBar(int16_t tab);
    void NewArrows();
    void AddTabRow();
    void DropTabRow();
    void DropBookcase();
    template <typename Board> void DropBoard(Board*& board);
    void AddFullScreen(UIBoard* board, bool focus);
    void OpenStorePage(int32_t kind);
    void OpenTitle(uintptr_t from);
    void KeepHot(const _MAG_CATALOG_ITEM* record);
    void CloseTitle(uintptr_t kind);
    void OpenChannel();
    void OpenChannelBoard(const kjchar* path, int16_t mode);
    void OpenNewsScreen(const kjchar* path, uint32_t sent, int16_t backMode);
    void CloseChannel();
    void OpenNewsItem();
    void CloseNewsItem(uintptr_t backMode);
    void OpenSystemMessage();
    void OpenHotTitle();
    void CloseHotTitle();
    void CloseSubPage(uintptr_t from, uintptr_t closed);
    uint32_t PostFeed(uint32_t id, const char* name, uint32_t kind);
    void ShowTabsBack(KJScreenImage* img, const _zTRECT* clip);
    void ShowTitleBack(KJScreenImage* img, _zTPOINT origin, _zTRECT clip);

    UIBoard* m_root;
    UIStatic* m_mainStatic = nullptr;
    MainTop* m_tabBar = nullptr;
    UIButton* m_rightArrow = nullptr;
    UIButton* m_leftArrow = nullptr;
    IBookcaseBoard* m_bookcase = nullptr;
    IContentBoard* m_contentBoard = nullptr;
    IStoreBoard* m_titlePage = nullptr;
    IChannelBoard* m_channelBoard = nullptr;
    INewsItemBoard* m_newsItem = nullptr;
    KJMainMenu* m_menuBar = nullptr;
    UIMessage* m_wrongIdBox = nullptr;
    UIMessage* m_exitBox = nullptr;
    UIMessage* m_deleteBox = nullptr;
    AddMoney* m_topUpBoard = nullptr;
    HighLevel* m_highLevel = nullptr;
    _MAG_CATALOG_ITEM m_hotRecord{};
    bool m_hasHot = false;
    std::unique_ptr<kjchar[]> m_channelTitle;
    std::unique_ptr<char[]> m_channelUrl;
    std::unique_ptr<char[]> m_newsUrl;
    std::unique_ptr<char[]> m_sysMsgName;
    int32_t m_viewState = MAINSTATE_TABS;
    int32_t m_savedState = MAINSTATE_TABS;
    int32_t m_hotIndex = 0;
    int32_t m_channelLeft = 0;
    int32_t m_channelRight = 0;
    uint32_t m_titleNameId = 0;
    uint32_t m_fromHot = 0;
    uint32_t m_fullBackPending = 1;
    uint32_t m_edgeTabArmed = 1;
    uint32_t m_reenterTab = 0;
    uint32_t m_wrongIdShown = 0;
    uint32_t m_netSelOpen = 0;
};
