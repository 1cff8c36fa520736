// The channel board: the sub-channels of one feed channel in a narrow list on the left, the news
// titles of the chosen sub-channel ten to a page on the right with a scroll bar, a hint with the
// full title, a tip line, the clock and a busy animation. The left soft button opens the chosen
// news item, the right one returns to the internet tab. Made and deleted by the main screen, which
// adds it to the root board; the board owns its controls and the parsed feed documents.
// Dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"
#include "core/SysMSGInterface.h"
#include "screens/content/KJFeedBusy.h"
#include "screens/main/IChannelBoard.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BottomTimer;
class KJMain;
class KJxml;
class UIButton;
class UIList;
class UIScrollBar;
class UIStatic;
class UIStatus;

class UINetMan : public UIBoard, public UIUserMsgHandle, public SysMSGInterface,
                 public ShowInterface, public IChannelBoard {
public:
    static constexpr uint32_t kBoardId = 5200;
    static constexpr uint32_t kSubListId = 5002;
    static constexpr uint32_t kNewsListId = 5586;
    static constexpr uint32_t kScrollBarId = 5506;
    static constexpr uint32_t kOkButtonId = 5612;
    static constexpr uint32_t kBackButtonId = 5613;
    static constexpr size_t kMaxSubChannels = 150;
    static constexpr size_t kRowsPerPage = 10;
    // Links of 1 to 255 ASCII characters are taken.
    static constexpr size_t kMaxLink = 255;
    static constexpr _zTRECT kTipArea{68, 265, 161, 25};

    // Mode 0: a cached channel file is shown while a fresh one may follow; 1: the channel file
    // was asked for and nothing is cached; 2: back from a news item, the selection restored.
    UINetMan(KJMain* main, const kjchar* channelPath, int16_t mode);
    ~UINetMan() override;

    UIBoard* Board() override { return this; }
    void GetLeftAndRight(int32_t& sub, int32_t& item) override;
    const char* GetRightUrl() override { return m_itemLink.empty() ? nullptr : m_itemLink.c_str(); }
    const kjchar* GetXmlPath() override { return m_channelPath.c_str(); }
    void SetTimerNet(_zTMSG clock) override;
    void StopFlashUINet() override;

    int MSGHandle(_zTMSG msg) override;
    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

    // For the tests.
    UIList* SubList() const { return m_subList; }
    UIList* NewsList() const { return m_newsList; }
    UIScrollBar* ScrollBar() const { return m_scrollBar; }
    UIButton* OkButton() const { return m_okButton; }
    bool IsWaitingChannel() const { return m_waitingChannel; }
    bool IsFlashRunning() const { return m_busy->Running(); }
    const kjchar* TipText() const { return m_tipShown ? m_tipText : nullptr; }
    const char* GetSubLink() const { return m_subLink.c_str(); }
    uint16_t SavedItem(size_t sub) const { return sub < kMaxSubChannels ? m_savedItem[sub] : 0; }

private:
    int16_t SubIndex() const;
    // Entries of a document that have a title, in document order: the rows of its list.
    static std::vector<uint16_t> Rows(const KJxml* doc);
    void LeftListAddNode();
    void LeftListOK(_zTMSG msg);
    void RightListAddNode(int16_t sub);
    void HideNews();
    void ShowScrollBar(int16_t sub, int32_t rows);
    void HideScrollBar();
    // The link of a sub-channel row into subLink; false (tip shown, link emptied) when unusable.
    bool TakeSubLink(int16_t sub);
    void RequestNews(int16_t sub, bool* queued);
    void OnChannelAnswer();
    void OnNewsAnswer(uintptr_t index);
    void OpenItem(bool hint);
    void Close();
    void FocusNews();
    void SubHint(int16_t sub);
    void NewsHint(int16_t sub, int16_t row);
    void ClearAll();
    void SetTiShi(int show, const kjchar* text);
    void StartFlashUINet(const kjchar* text);
    void ShowList(UIBase* list, bool show);
    void Paint(KJScreenImage* img, const _zTRECT& clip);

    KJMain* m_main;
    std::u16string m_channelPath;
    UIStatic* m_backStatic = nullptr;
    UIScrollBar* m_scrollBar = nullptr;
    UIButton* m_okButton = nullptr;
    UIButton* m_backButton = nullptr;
    UIStatus* m_okLabel = nullptr;
    UIStatus* m_backLabel = nullptr;
    UIList* m_subList = nullptr;
    UIList* m_newsList = nullptr;
    UIStatus* m_titleStatus = nullptr;
    BottomTimer* m_clock = nullptr;
    // Made with the clock.
    std::unique_ptr<KJFeedBusy> m_busy;
    bool m_firstPaint = true;
    bool m_focusPassed = false;
    int32_t m_newsPage = 1;
    uint16_t m_activeList = 1;
    bool m_waitingChannel = false;
    bool m_freshNews = false;
    bool m_resetLeft = false;
    bool m_skipLeftHint = true;
    std::unique_ptr<KJxml> m_channelDoc;
    std::array<std::unique_ptr<KJxml>, kMaxSubChannels> m_newsDoc;
    std::array<uint16_t, kMaxSubChannels> m_newsCount{};
    std::array<bool, kMaxSubChannels> m_needLoad{};
    // Asked for and not answered yet: not asked again meanwhile.
    std::array<bool, kMaxSubChannels> m_asked{};
    std::array<uint16_t, kMaxSubChannels> m_savedItem{};
    // Row to entry of the sub-channel list, and of each sub-channel's news list.
    std::vector<uint16_t> m_subRows;
    std::array<std::vector<uint16_t>, kMaxSubChannels> m_newsRows;
    std::string m_subLink;
    std::string m_itemLink;
    const kjchar* m_tipText = nullptr;
    bool m_tipShown = false;
};
