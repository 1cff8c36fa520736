// The store page: the offer of one title full screen. The issues of the title ten rows a page (or,
// on the book tab, a window of four cover thumbnails), the cover, name, price and size of the
// selection, the action list (read, download), the buy box, the tip bubble and the busy animation
// in the clock strip. It shows a copy of the shared catalogue list, taken whenever a list is
// filled. Made by the section-board maker and deleted by the main screen (through IStoreBoard);
// owns its controls, pictures and the buy box. Dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"
#include "core/SysMSGInterface.h"
#include "net/KJCatalogPackets.h"
#include "screens/main/IStoreBoard.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class BottomTimer;
class CustomizePerSon;
class KJFeedBusy;
class KJImage;
class KJMain;
class KJResImage;
class SelNetBoard;
class UIButton;
class UIList;
class UIMessage;
class UIStatic;
class UIStatus;

class NewMagBoard : public UIBoard, public UIUserMsgHandle, public SysMSGInterface,
                    public ShowInterface, public IStoreBoard {
public:
    static constexpr uint32_t kIssueListId = 5010;
    static constexpr uint32_t kBackStaticId = 5019;
    static constexpr uint32_t kThumbListId = 5521;
    static constexpr uint32_t kSelectId = 5612;
    static constexpr uint32_t kBackId = 5613;
    static constexpr uint32_t kActionListId = 5777;
    static constexpr uint32_t kUpId = 5896;
    static constexpr uint32_t kDownId = 5897;
    static constexpr int32_t kBuyBoxTag = 7100;
    static constexpr int32_t kRowsPerPage = 10;
    static constexpr int32_t kThumbSlots = 4;
    // The page posts it to itself so that the box goes up after the key that asked for it.
    static constexpr uint32_t BMSG_TITLE_BUY_BOX = 0x215D;
    // Rows of the action list.
    static constexpr int16_t ROW_CUSTOMIZE = 0;
    static constexpr int16_t ROW_READ = 1;
    static constexpr int16_t ROW_DOWNLOAD = 2;

    NewMagBoard(KJMain* main, uint32_t id, _zTSIZE size, int32_t kind);
    ~NewMagBoard() override;

    // IStoreBoard.
    UIBoard* Board() override { return this; }
    SysMSGInterface* Receiver() override { return this; }
    void RemovePerSon() override;
    void RePaintBot() override;
    void SetPerson(_zTMSG clock) override;
    void StopFlashMagBoard() override;

    // Issue id of the selection (the edition for this screen, or the one the user switched to);
    // magId, when given, receives the title's magazine id. 0 without a selection.
    uint32_t GetCurMagID(uint32_t* magId = nullptr) const;
    void SetTiShi(int show, const kjchar* text);

    int MSGHandle(_zTMSG msg) override;
    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

    // For the tests.
    UIList* GetIssueList() const { return issueList; }
    UIList* GetThumbList() const { return thumbList; }
    UIList* GetActionList() const { return actionList; }
    UIButton* GetUpButton() const { return upButton; }
    UIButton* GetDownButton() const { return downButton; }
    UIMessage* GetBuyBox() const { return msgBox; }
    int32_t GetIssuePage() const { return issuePage; }
    int32_t GetLastIssuePage() const { return lastIssuePage; }
    int32_t GetThumbFirst() const { return thumbFirst; }
    int32_t GetThumbLast() const { return thumbLast; }
    int32_t GetCurSelIndex() const;
    const std::u16string& GetNameText() const { return nameText; }
    const std::u16string& GetPriceText() const { return priceText; }
    const std::u16string& GetSizeText() const { return sizeText; }
    const std::u16string& GetBuyText() const { return buyText; }
    const kjchar* GetTipText() const { return tipShown != 0 ? tipText : nullptr; }
    bool IsBusy() const;
    CustomizePerSon* GetCustomBoard() const { return customBoard.get(); }
    uint32_t GetCustomPending() const { return customPending; }
    bool HasCover() const { return coverPart != nullptr; }

private:
    const _MAG_CATALOG_ITEM* Record(int32_t i) const;
    const _MAG_CATALOG_ITEM* Selection() const;
    int32_t Count() const { return static_cast<int32_t>(catalog.size()); }
    void TakeCatalog();
    void MakeIssueList(bool fallback);
    void MakeActionList();
    void MakeThumbList();
    void MakePageButtons();
    void ShowPageButtons(bool up, bool down);
    void LeftListAddNode(bool reset);
    void LeftListAddNodeHot();
    void FillThumbRows();
    void LeftListHotPageDown();
    void LeftListHotPageUp();
    void IssuePageDown();
    void IssuePageUp();
    void IssuePageTo(int32_t page);
    void SetPageButtonsFor(int32_t page);
    void SelectIssue(int32_t index);
    void SelectThumb(int32_t index);
    void FocusActions();
    void RequestCover();
    bool LoadCover();
    void CoverIsExist();
    void LoadCoverTiShi(const kjchar* text);
    bool BoolCoverExist() const;
    void DropCover();
    void SetNameAndPrice();
    void StartFlashMagBoard(const kjchar* text);
    void OnLeftList(const _zTMSG& msg);
    void OnLeftListConfirm(uint32_t id);
    void OnButton(uint32_t id);
    void OnSelectButton();
    void Back();
    void RightTreePostMsg();
    // The two editions the choice works on: the one for this screen first; 0 for none.
    void CustomEditions(uint32_t& first, uint32_t& second) const;
    // Makes the choice; true when it could be filled and is shown.
    bool OpenCustom();
    void Customize();
    void ShowCustom();
    void OnCustomData(uint32_t issue);
    void Read(uint32_t magId);
    void Download(const _MAG_CATALOG_ITEM& record);
    void PutUpBuyText(uint32_t fee);
    void OpenBuyBox(uintptr_t kind);
    void CloseBuyBox(bool confirmed);
    void OnBoxResult(const _zTMSG& msg);
    void XiaZai();
    bool GotoMagi(uint32_t issue);
    void TreeSelect();
    void AddMoneyTiShi(const _zTMSG& msg);
    void OnError(const _zTMSG& msg);
    void OnBuyResult(const _zTMSG& msg);
    void EndFeeWait();
    void ShowTip(KJScreenImage* img);
    void ShowPanel(KJScreenImage* img);

    KJMain* mainScreen;
    int32_t pageKind;
    uint32_t thumbMode = 0;
    uint32_t titleId = 0;
    uint32_t fromHot = 0;
    uint32_t hotMagazineId = 0;
    bool hasHotCopy = false;
    _MAG_CATALOG_ITEM hotRecordCopy{};
    std::vector<_MAG_CATALOG_ITEM> catalog;
    UIList* issueList = nullptr;
    bool hasIssue = false;
    int32_t issueIndex = 0;
    int32_t issuePage = 0;
    int32_t lastIssuePage = 0;
    UIList* thumbList = nullptr;
    bool hasThumb = false;
    int32_t thumbIndex = 0;
    int32_t thumbFirst = 0;
    int32_t thumbLast = 0;
    std::unique_ptr<KJImage> thumbImage[kThumbSlots];
    std::unique_ptr<KJResImage> thumbPart[kThumbSlots];
    int32_t lastIndex = 0;
    int16_t focusArea = 2;
    UIList* actionList = nullptr;
    std::u16string nameText;
    std::u16string priceText;
    std::u16string sizeText;
    std::unique_ptr<KJImage> coverImage;
    std::unique_ptr<KJResImage> coverPart;
    std::u16string coverTipText;
    uint32_t coverTipPending = 0;
    const kjchar* tipText = nullptr;
    uint32_t tipShown = 0;
    std::u16string errorTip;
    std::u16string promptTip;
    // The access-point chooser while it is open.
    SelNetBoard* netSelBoard = nullptr;
    // Titles whose purchase was confirmed in the buy box and not answered yet.
    std::set<uint32_t> downloadStarted;
    uint32_t readIssue = 0;
    // The first edition whose customisation data were asked for, while the answer is awaited.
    uint32_t customIssue = 0;
    uint32_t customPending = 0;
    std::unique_ptr<CustomizePerSon> customBoard;
    uint32_t autoOpen = 1;
    uint32_t feeWait = 0;
    uint32_t feeTitle = 0;
    std::u16string buyText;
    UIMessage* msgBox = nullptr;
    uintptr_t buyBoxKind = 0;
    UIStatic* backStatic = nullptr;
    BottomTimer* bottomTimer = nullptr;
    std::unique_ptr<KJFeedBusy> busy;
    UIButton* selectButton = nullptr;
    UIButton* backButton = nullptr;
    UIStatus* selectLabel = nullptr;
    UIStatus* backLabel = nullptr;
    UIButton* upButton = nullptr;
    UIButton* downButton = nullptr;
};
