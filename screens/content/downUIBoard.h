// The bookcase of tab 0: the tab list on the left; on the right continue reading, the opened and
// the downloaded issues (covers), the download list with its buttons, and the panels of the other
// tabs; the issue-information panel, the tip bubble and the soft-key bar's busy animation.
// Its rows keep issue ids only: each use finds the record again in the shared download list and
// reads a copy taken under the list's lock, so the worker may reload the list at any time.
// Made and deleted by the main screen (through IBookcaseBoard); owns its controls, pictures and
// texts. Dispatcher thread, screen lock held.
#pragma once

#include "core/KJLoadList.h"
#include "core/SysMSGInterface.h"
#include "screens/main/IBookcaseBoard.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KJCoopPanel;
class KJFoundPanel;
class KJImage;
class KJMain;
class KJNewsPanel;
class KJUserPanel;
class KJResImage;
class SelNetBoard;
class UIButton;
class UIList;
class UIScrollBar;
class UIStatic;
class UIStatus;

// What the right side shows.
enum : uint8_t {
    BOOKLIST_OPENED = 2,
    BOOKLIST_DOWNLOADED = 3,
    BOOKLIST_LOADING = 4,
    BOOKLIST_CONTINUE = 5,
    BOOKLIST_NONE = 10
};

class downUIBoard : public UIUserMsgHandle, public UIBoard, public ShowInterface,
                    public SysMSGInterface, public IBookcaseBoard {
public:
    static constexpr uint32_t kBoardId = 7000;
    static constexpr uint32_t kStartId = 7007;
    static constexpr uint32_t kOpenId = 7008;
    static constexpr uint32_t kDeleteId = 7009;
    static constexpr uint32_t kPauseId = 7010;
    static constexpr uint32_t kMoveUpId = 7011;
    static constexpr uint32_t kMoveDownId = 7012;
    static constexpr uint32_t kLeftListId = 7013;
    static constexpr uint32_t kRightListId = 7014;
    static constexpr uint32_t kButtonBoardId = 7016;
    static constexpr uint32_t kBackId = 7018;
    static constexpr uint32_t kScrollId = 7019;
    static constexpr uint32_t kOpenErrorMsg = 0x2168;
    static constexpr size_t kInfoUnits = 40;

    // startView 0 or 5 begins on the news, 1 and 2 preselect a cover list; the third argument
    // is not used.
    downUIBoard(KJMain* main, uint8_t startView, int16_t unused = 0);
    ~downUIBoard() override;

    // IBookcaseBoard.
    UIBoard* Board() override { return this; }
    SysMSGInterface* Receiver() override { return this; }
    void AddTiShi(int show, const kjchar* text) override;
    void ReSetLeftListCoo() override;
    void AddUserInfo() override;
    int OnUserMSGHandle(_zTMSG msg) override;
    const char* GetXmlPath() override;
    _MAG_CATALOG_ITEM* GetHotCurSel() override;

    int MSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

    void ShowReadedList();
    void ShowReadList();
    void ShowLoadingList();
    void ShowContinueRead();
    void ReadMag();
    void LookMag();
    void OnStart();
    void PauseLoad();
    // The worker stopped the downloads itself (a cut link): shown as paused.
    void ShowStopped();
    void MoveUp();
    void MoveDown();
    void Delete();
    void UpdateLoadInfo();
    void SetOldDis();
    // The panels of the news, cooperating-media, user and found-files tabs.
    void PostMsgFindNews();
    void AddNews();
    void SetNewsDisable();
    int16_t GetRightSel() const;
    void PostMsgFindCooperate();
    void AddCooperateMedia();
    void SetCooperateDis(int show);
    void SetNUserInfoDisable();
    void FindDownLoadMagUI();
    void SetFindDownLoadMagDis();
    void ShowRightHint();
    void StartFlashAllUI(const kjchar* text);
    void StopFlashAllUI();

    // For the tests.
    UIList* GetLeftList() const { return leftList; }
    UIList* GetRightList() const { return rightList; }
    UIBoard* GetButtonBoard() const { return buttonBoard; }
    UIButton* GetButton(uint32_t id) const;
    UIScrollBar* GetScrollBar() const { return scrollBar; }
    uint8_t GetListKind() const { return listKind; }
    int16_t GetCurRow() const { return curRow; }
    int16_t GetRunningRow() const { return runningRow; }
    uint8_t GetDownloadState() const { return downloadState; }
    int32_t GetContinueTab() const { return continueTab; }
    int32_t GetUserTab() const { return userTab; }
    int32_t GetFoundTab() const { return foundTab; }
    uint32_t GetCoopMode() const { return coopMode; }
    uint32_t GetReadCoverId() const { return readCoverId; }
    const std::vector<uint32_t>& GetShownIds() const { return shownRecords; }
    KJImage* GetCover(int slot) const { return coverImage[slot]; }
    const std::u16string& GetTipText() const { return tipText; }
    std::u16string GetInfoText(int i) const;
    uint32_t IsDeletePending() const { return deletePending; }
    KJNewsPanel* GetNewsPanel() const { return news.get(); }
    KJCoopPanel* GetCoopPanel() const { return coop.get(); }
    KJUserPanel* GetUserPanel() const { return user.get(); }
    KJFoundPanel* GetFoundPanel() const { return found.get(); }
    uint32_t IsBalanceKnown() const { return balanceKnown; }
    UIStatus* GetCoopLabel() const { return coopLabel; }
    SelNetBoard* GetNetSel() const { return netSelBoard; }

private:
    void initialize1();
    UIButton* NewButton(uint32_t id, _zTSIZE size, uint32_t normal, uint32_t focused);
    void AddStatic();
    void ShowTip(KJScreenImage* img);
    void DrawBackground(KJScreenImage* img);
    void ShowCoopLabel();
    void DrawContinue(KJScreenImage* img);

    // The tab-list index, -1 without one.
    int32_t Tab() const;
    // The tabs of the news, cooperating-media, user and found-files panels.
    bool IsPanelTab(int32_t tab) const;
    // Tabs on which an empty right side shows no "nothing here" text.
    bool NoEmptyText(int32_t tab) const;
    void ShowTabPanel(int32_t tab);
    // Every panel but the one of the tab hidden (-1: all), and the hint box.
    void HidePanels(int32_t keep);
    int PanelKey(uint32_t key);
    int OnPanelButton(uint32_t id);
    int OnPanelList(const _zTMSG& msg);
    void OnPanelScroll(uint32_t bar, int16_t value);
    void FocusFoundList();
    void ChooseListTab(int32_t tab, bool tapped);

    // A copy of the shared record of that issue; none when it left the list.
    static std::optional<_MAG_LOAD_LIST> Record(uint32_t id);
    std::optional<_MAG_LOAD_LIST> ShownRecord(int32_t row) const;
    std::optional<_MAG_LOAD_LIST> GetReadIngMag() const;
    static uint16_t SharedPosition(uint32_t id);
    static std::u16string RowText(const _MAG_LOAD_LIST& record);

    void GetMagInfoList();
    void SetMagInfoList();
    void SetListImage();
    void SetList();
    void ShowCoverList(uint8_t kind);
    void PlaceListView(int repaint);
    void TakeOffLists(int repaint);
    void ClearRightList();
    void ShowPages(int16_t rows);
    void GetReadImage();
    void GetImage(int32_t row, int slot);
    int LoadImage(const _MAG_LOAD_LIST& record, KJImage* picture, char order) const;
    void LoadPageCovers(int32_t page);
    void DropCover(int slot);
    void DropReadCover();
    // The file; empty when none is found. noName is set when no name could be built.
    std::u16string FindMagFile(uint32_t id, bool& noName) const;
    void SelectRow(int16_t row);
    void SetStartOrPause();
    void AskDelete();
    void RemoveRow(int16_t row);
    void OnLoadDone(uint32_t id);
    void NetSelClosed();

    int OnButton(const _zTMSG& msg);
    int OnTabListMove();
    void WrapTo(int16_t row);
    int OnListUp(const _zTMSG& msg);
    int OnListDown(const _zTMSG& msg);
    int OnListStep(const _zTMSG& msg, bool up);
    int OnSelect(const _zTMSG& msg);
    int OnListOk(const _zTMSG& msg);
    int OnScroll(int32_t value);
    void CommonTail();

    KJMain* mainScreen;
    UIList* leftList = nullptr;
    UIList* rightList = nullptr;
    UIBoard* buttonBoard = nullptr;
    UIButton* startButton = nullptr;
    UIButton* pauseButton = nullptr;
    UIButton* moveUpButton = nullptr;
    UIButton* moveDownButton = nullptr;
    UIButton* deleteButton = nullptr;
    UIButton* openButton = nullptr;
    UIButton* readButton = nullptr;
    UIButton* removeButton = nullptr;
    UIStatus* infoPanel = nullptr;
    UIScrollBar* scrollBar = nullptr;
    UIStatic* backStatic = nullptr;
    UIStatus* coopLabel = nullptr;
    kjchar coopLabelText[kInfoUnits + 1] = {};
    KJResImage* iconWaiting = nullptr;
    KJResImage* iconRunning = nullptr;
    // Issue ids of the right list's rows, in row order.
    std::vector<uint32_t> shownRecords;
    uint8_t listKind = BOOKLIST_NONE;
    uint8_t rowsPerPage = 2;
    int16_t curRow = 0;
    uint16_t shownPage = 0;
    int16_t runningRow = -1;
    uint8_t downloadState = 1;
    uint8_t topLatch = 0;
    uint8_t bottomLatch = 0xFF;
    KJImage* readCover = nullptr;
    KJResImage* readCoverPart = nullptr;
    uint32_t readCoverId = 0;
    KJImage* coverImage[2] = {};
    KJResImage* coverPart[2] = {};
    uint32_t coopMode = 0;
    int32_t continueTab = 1;
    int32_t userTab = 5;
    int32_t foundTab = 6;
    uint32_t balanceKnown = 0;
    kjchar infoTitle[kInfoUnits + 1] = {};
    kjchar infoSize[kInfoUnits + 1] = {};
    kjchar infoPages[kInfoUnits + 1] = {};
    uint32_t tipShown = 0;
    std::u16string tipText;
    uint32_t flashRunning = 0;
    SelNetBoard* netSelBoard = nullptr;
    // Set while this board's own delete confirmation is up; which view asked.
    uint32_t deletePending = 0;
    bool deleteFound = false;
    std::unique_ptr<KJNewsPanel> news;
    std::unique_ptr<KJCoopPanel> coop;
    std::unique_ptr<KJUserPanel> user;
    std::unique_ptr<KJFoundPanel> found;
};
