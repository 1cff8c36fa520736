// The content board of the tabs 1 to 4 under the main screen's tab bar: the category
// list on the left, the hot window (two titles with covers and information panels) or the type
// list of a category on the right, the scroll bar, the tip bubble and the soft-key bar's busy
// animation; on the internet tab the feed groups on the left and a group's channels on the right. It shows copies of the shared category and catalogue lists, taken after each request
// and reload. Made and deleted by the main screen (through IContentBoard); owns its controls,
// pictures and copies. Dispatcher thread, screen lock held.
#pragma once

#include "core/KJStats.h"
#include "core/SysMSGInterface.h"
#include "net/KJCatalogPackets.h"
#include "screens/main/IContentBoard.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KJImage;
class KJxml;
class KJMain;
class KJResImage;
class SelNetBoard;
class UIList;
class UIScrollBar;
class UIStatic;

class AllUIMan : public UIBoard, public UIUserMsgHandle, public SysMSGInterface,
                 public ShowInterface, public IContentBoard {
public:
    static constexpr uint32_t kBoardId = 5001;
    static constexpr uint32_t kLeftListId = 5002;
    static constexpr uint32_t kBackId = 5019;
    static constexpr uint32_t kHotListId = 5505;
    // The scroll bar shares the type list's id; their messages differ by message id.
    static constexpr uint32_t kTypeListId = 5506;
    static constexpr uint32_t kInfo1Id = 5698;
    static constexpr uint32_t kInfo2Id = 5699;
    static constexpr int kInfoLines = 8;

    explicit AllUIMan(KJMain* main);
    ~AllUIMan() override;

    // IContentBoard.
    UIBoard* Board() override { return this; }
    SysMSGInterface* Receiver() override { return this; }
    void SetTopStaInfo() override;
    void GetTopStaInfo() override;
    void PostMsgFindLeftList() override;
    void SetLAndRNet(int on) override { netRestore = on != 0 ? 1 : 0; }
    void PostMsgFindXML() override;
    void AddTiShi(int show, const kjchar* text) override;
    void StopFlashAllUI() override;

    const _MAG_CATALOG_ITEM* GetHotCurSel() const override { return curRecord; }
    int32_t GetHotCurSelIndex() const override { return hotSel; }
    uint32_t GetCurSelNameIDNotBook() const override;
    const char* GetXMLUrl() override;
    const kjchar* GetNetTitle() override;
    void BackSetFocus() override;

    void LeftListAddNode(int unused);
    void RightListAddNodeHot();
    void HotRightPageDown(int fromBar);
    void HotRightPageUp(int fromBar);
    void HotSetToLastPage();
    void HotSetToFirstPage();
    void AddList1AndList2();
    void AddMagInfoStatu();
    void SetMagInfoList();
    void StartFlashAllUI(const kjchar* text);
    void AddXmlParse();
    void RightAddNodeNet();

    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

    // For the tests and the main screen's reading of the board.
    UIList* GetLeftList() const { return leftList; }
    UIList* GetHotList() const { return hotList; }
    UIList* GetTypeList() const { return typeList; }
    UIList* GetInfoList(int i) const { return i == 0 ? infoList1 : infoList2; }
    UIScrollBar* GetScrollBar() const { return scrollBar; }
    int32_t GetHotTop() const { return hotTop; }
    int32_t GetHotBottom() const { return hotBottom; }
    int32_t GetHotPage() const { return hotPage; }
    int32_t GetTypePage() const { return typePage; }
    uint32_t GetHotPending(uint8_t tab) const { return InTabs(tab, 3) ? hotPending[tab - 1] : 0; }
    uint32_t GetClassPending(uint8_t tab) const {
        return InTabs(tab, 4) ? classPending[tab - 1] : 0;
    }
    const std::u16string& GetTipText() const { return tipText; }
    int32_t GetCurGroup() const { return curGroup; }
    uint32_t IsFeedWaiting() const { return feedWaiting; }
    const std::u16string& GetInfoText(int i) const { return infoText[i]; }

private:
    static bool InTabs(uint8_t tab, uint8_t last) { return tab >= 1 && tab <= last; }
    static uint8_t Tab();
    void PostMsgToAddLeftAddRight();
    void PostMsgFindRightListHot();
    void SetAllRightShowTRUE();
    void SetAllRightShowFALSE();
    void RightListTypeAddNode(long i);
    void SetRightTypeShow(int show);
    void ClearRightListType();
    void RightListTypePageDown(int fromBar, long prev);
    void RightListTypePageUp(int fromBar);
    void AddLeftList();
    void AddRightListType();
    void AddHotList();
    void AddScroll();
    void AddStatic();
    void DeleteLeftNode();
    void HideList(UIList* list);
    void HidePanels();
    void HideScroll();
    void ShowScroll(int16_t maximum, int16_t value);
    // The copies of the shared lists, taken again after each request or reload.
    void TakeClasses();
    void TakeCatalog();
    const _MAG_CATALOG_ITEM* Record(int32_t i) const;
    // The window's rows for hotTop and hotBottom (and their covers); false at a missing record.
    bool ShowHotRows(bool lowerSelected);
    KJResImage* Cover(int row, const _MAG_CATALOG_ITEM& record);
    void DropCovers();
    void ComposeLines(const _MAG_CATALOG_ITEM& record, std::u16string* lines) const;
    void FillPanel(UIList* panel, const std::u16string* lines, bool book);
    void SetCurSel(const _zTMSG& msg);
    int OnLeftListUp(int32_t p2);
    int OnLeftListDown(int32_t p2);
    void OnLeftListTapped(int32_t p2);
    int OnListUp(const _zTMSG& msg);
    int OnListDown(const _zTMSG& msg);
    void OnListOk();
    bool OnScroll(int32_t value);
    // The handler family of the catalogue tabs, with T the tab.
    int OnUserMSGHandleTab(uint8_t tab, const _zTMSG& msg);
    void NetSelClosed(uint32_t result);
    int OnSysMSGHandleTab(uint8_t tab, const _zTMSG& msg);
    int OnUserMSGHandleInternet(const _zTMSG& msg);
    int OnSysMSGHandleInternet(const _zTMSG& msg);
    void OpenChannel();
    int OnError(const _zTMSG& msg, bool& finished);
    void OpenTitle(uintptr_t fromTypeList);
    void ShowTip(KJScreenImage* img);

    KJMain* mainScreen;
    UIList* leftList = nullptr;
    UIScrollBar* scrollBar = nullptr;
    UIStatic* backStatic = nullptr;
    _zStatsIdx topStats{};
    uint32_t hotPending[3] = {1, 1, 1};
    uint32_t classPending[4] = {};
    int32_t lastLeftIndex = 0;
    UIList* hotList = nullptr;
    int32_t hotTop = 0;
    int32_t hotBottom = 0;
    int32_t hotSel = 0;
    int32_t hotPage = 1;
    std::u16string infoText[kInfoLines];
    KJImage* coverImage[2] = {};
    KJResImage* coverPart[2] = {};
    const _MAG_CATALOG_ITEM* curRecord = nullptr;
    const _MAG_CATALOG_ITEM* topRecord = nullptr;
    const _MAG_CATALOG_ITEM* bottomRecord = nullptr;
    int32_t typePage = 1;
    UIList* typeList = nullptr;
    int32_t typeFirst = 0;
    const _MAG_CLASS_INFO* classRecord = nullptr;
    int32_t typeCount = 0;
    UIList* infoList1 = nullptr;
    UIList* infoList2 = nullptr;
    uint32_t tipShown = 0;
    std::u16string tipText;
    uint32_t flashStarted = 0;
    // The access-point chooser while it is open.
    SelNetBoard* netSelBoard = nullptr;
    std::vector<_MAG_CATALOG_ITEM> catalog;
    std::vector<_MAG_CLASS_INFO> classList;
    std::unique_ptr<KJxml> feedDoc;
    int32_t curGroup = 0;
    std::string channelLink;
    std::u16string channelTitle;
    uint32_t netRestore = 0;
    uint32_t feedWaiting = 1;
};
