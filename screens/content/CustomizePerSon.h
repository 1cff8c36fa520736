// The column and article choice of one issue: which articles the network side downloads, and
// which of two editions the store page opens. Reads the columns from the magazine file and the
// wanted flags from the first edition's page list; saves both page lists and the edition choice
// when deleted after a confirmation. Made by the store page and deleted by it (or at once when
// GetOpenMagErr is nonzero); owns its controls, the magazine and the list image. Never the
// system-message receiver. Dispatcher thread, screen lock held.
#pragma once

#include "core/SysMSGInterface.h"
#include "magazine/KJCatalog.h"
#include "net/KJCatalogPackets.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

class KJMag;
class KJMain;
class KJResImage;
class UIButton;
class UICheckBox;
class UIList;
class UIMessage;
class UIScrollBar;
class UIStatic;

class CustomizePerSon : public UIUserMsgHandle, public UIBoard, public ShowInterface,
                        public SysMSGInterface {
public:
    static constexpr uint32_t kBoardId = 7100;
    static constexpr uint32_t kStaticId = 7105;
    static constexpr uint32_t kOkId = 7104;
    static constexpr uint32_t kBackId = 7103;
    static constexpr uint32_t kSwitchId = 7016;
    static constexpr uint32_t kFirstEditionId = 7110;
    static constexpr uint32_t kSecondEditionId = 7111;
    static constexpr uint32_t kColumnListId = 7115;
    static constexpr uint32_t kScrollBarId = 7108;
    static constexpr uint32_t kTitleRowId = 7114;
    static constexpr uint32_t kArticleListId = 7117;
    static constexpr uint32_t kNextColumnId = 7116;
    static constexpr uint32_t kCheckAllId = 7112;
    static constexpr uint32_t kClearAllId = 7113;
    static constexpr int32_t kBoxTag = 7100;
    static constexpr int16_t kColumnRows = 9;
    static constexpr int16_t kArticleRows = 6;

    enum : uint8_t { VIEW_NONE = 0, VIEW_COLUMNS = 1, VIEW_ARTICLES = 2 };

    // main (not owned) gets the receiver role back on every close. second 0: one edition.
    CustomizePerSon(KJMain* main, uint32_t first, uint32_t second);
    ~CustomizePerSon() override;
    CustomizePerSon(const CustomizePerSon&) = delete;
    CustomizePerSon& operator=(const CustomizePerSon&) = delete;

    // Nonzero: the board could not be filled and must be deleted unshown.
    uint32_t GetOpenMagErr() const { return m_openError; }
    // The clock of the bottom strip; frozen once confirmed.
    void SetTime(uint32_t hour, uint32_t minute);

    uint8_t GetView() const { return m_view; }
    uint16_t GetCurColumn() const { return m_curColumn; }
    // 1 first edition, 2 second, 0 with one edition.
    uint8_t GetEdition() const { return m_edition; }
    uint8_t IsConfirmed() const { return m_confirmed; }
    uint8_t SwitchFocused() const { return m_switchFocus == 0 ? 1 : 0; }
    const std::vector<ColumnItemInfo>& Columns() const { return m_columns; }
    const kjchar* GetClockText() const { return m_clock; }
    UICheckBox* ColumnList() const { return m_columnList.get(); }
    UICheckBox* ArticleList() const { return m_articleList.get(); }
    UICheckBox* NextColumn() const { return m_nextColumn.get(); }
    UIList* TitleRow() const { return m_titleRow.get(); }
    UIScrollBar* ColumnBar() const { return m_columnBar.get(); }
    UIScrollBar* ArticleBar() const { return m_articleBar.get(); }
    UIMessage* Box() const { return m_box.get(); }
    // Whether the control is one of this board's children now (a removed one keeps its board).
    bool OnBoard(const UIBase* control) const;

    int MSGHandle(_zTMSG msg) override;
    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

private:
    struct EditionButtons {
        std::unique_ptr<UIButton> chosen;
        std::unique_ptr<UIButton> other;
    };

    void OpenPageList();
    void OpenMagazine();
    void FindCatalogRecord();
    void ReadColumns();
    void Initialize(uint32_t first);
    std::unique_ptr<UIButton> NewCaptionButton(uint32_t id, uint32_t normal, uint32_t pressed,
                                               int16_t caption, int16_t offset);
    void BuildSwitch(uint32_t first);
    void BuildLists();
    void AddTitleList();
    void AddArticleList();
    void RemoveArticleView();
    // Positions of the page list with their page ids.
    std::vector<uint32_t> ListIds() const;
    void GetColumeSelect();
    void SetMagListSelected(uint16_t column, uint32_t on);
    void SetMagItemSelected(uint16_t column, int16_t row, uint32_t on);
    void SetSelPageList(uint32_t on);
    void SetPageList();
    // The second edition's own list with the first edition's wanted flags, when the two match.
    void SaveSecondEdition();
    void Save();
    static void ReportWriteFailure(const char* what, uint32_t id);
    int OnLeftORRightKey(uint32_t key);
    int KeyUp(uint32_t key, _zTMSG msg);
    int UpToSwitch(_zTMSG msg);
    void ChooseEdition(uint8_t edition);
    void Confirm();
    void Close();
    void CheckAll(uint32_t on);
    int OnCheck(uint32_t on, uint32_t control, int16_t index);
    void OnSelChanged(int16_t index);
    void OnScroll(int16_t value);
    void TellPage(int16_t page);
    void CheckArrow();
    void RepaintHeader();

    bool ColumnSelected(uint16_t column) const;
    // The entry an article row shows (rows list only the named entries), or -1.
    int32_t EntryOfRow(uint16_t column, int16_t row) const;
    void SwapButton(UIButton* gone, UIButton* shown);

    void DrawBackground(KJScreenImage* img, _zTPOINT origin, const _zTRECT* clip);
    void DrawHeader(KJScreenImage* img, _zTPOINT origin, bool frame);
    void DrawListFrame(KJScreenImage* img, _zTPOINT origin);
    void DrawArrowList(KJScreenImage* img, _zTPOINT origin);
    void DrawBottom(KJScreenImage* img, _zTPOINT origin, const _zTRECT& clip);

    KJMain* m_main;
    uint32_t m_first;
    uint32_t m_second;
    uint8_t m_single;
    std::unique_ptr<KJMag> m_mag;
    uint32_t m_openError = 0;
    // A page-list image (malloc block), freed with free().
    char* m_pageList = nullptr;
    std::vector<ColumnItemInfo> m_columns;
    // A copy: the catalogue list may be refilled while the board is open.
    _MAG_CATALOG_ITEM m_record{};
    bool m_hasRecord = false;
    uint16_t m_curColumn = 0;
    uint8_t m_view = VIEW_NONE;
    uint8_t m_edition = 0;
    uint8_t m_switchFocus = 1;
    uint8_t m_confirmed = 0;
    int16_t m_shownPage = 0;
    uint8_t m_minute = 0xFF;
    kjchar m_clock[8] = {};
    uint8_t m_firstPaint = 1;

    std::unique_ptr<UIStatic> m_static;
    std::unique_ptr<UIButton> m_ok;
    std::unique_ptr<UIButton> m_back;
    std::unique_ptr<UIBoard> m_switch;
    EditionButtons m_firstButtons;
    EditionButtons m_secondButtons;
    std::unique_ptr<UICheckBox> m_columnList;
    std::unique_ptr<UIScrollBar> m_columnBar;
    std::unique_ptr<UIList> m_titleRow;
    std::unique_ptr<UICheckBox> m_articleList;
    std::unique_ptr<UICheckBox> m_nextColumn;
    std::unique_ptr<UIButton> m_checkAll;
    std::unique_ptr<UIButton> m_clearAll;
    std::unique_ptr<UIScrollBar> m_articleBar;
    std::unique_ptr<UIMessage> m_box;
    KJResImage* m_enter = nullptr;
    KJResImage* m_enterMask = nullptr;
    KJResImage* m_backArrow = nullptr;
    KJResImage* m_backMask = nullptr;
    KJResImage* m_strip = nullptr;
};
