/*
 * Shows one feed channel as two linked lists and keeps them in step with files that arrive over
 * the network. A choice on the left sets m_subLink through TakeSubLink, then either posts a
 * request for that news file or fills the right list from the cached one; the answer returns
 * through OnSysMSGHandle and fills the list if its row is still chosen. State per sub-channel sits
 * in arrays indexed by left row, so a new channel file resets them first. Rows are not document
 * entries: m_subRows and m_newsRows translate between them.
 */
#include "screens/content/UINetMan.h"

#include "core/INetEntry.h"
#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJQueue.h"
#include "core/KJScreenImage.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/KJxml.h"
#include "core/kjstr.h"
#include "net/KJListCache.h"
#include "net/KJNetDef.h"
#include "screens/content/KJFeed.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJNavID.h"
#include "ui/BottomTimer.h"
#include "ui/GlobalHint.h"
#include "ui/UIButton.h"
#include "ui/UIList.h"
#include "ui/UIMsgID.h"
#include "ui/UIScrollBar.h"
#include "ui/UIStatic.h"
#include "ui/UIStatus.h"

#include <algorithm>

namespace {
constexpr uint32_t kBackStaticId = 5022;
constexpr uint32_t kNewsPriority = 3;
constexpr int16_t kWaitTip = 3;
constexpr int16_t kFailTip = 88;
constexpr int16_t kBackTip = 196;
constexpr int16_t kOkTip = 197;
constexpr _zTPOINT kSubListAt{0, 25};
constexpr _zTSIZE kSubListSize{33, 250};
constexpr _zTSIZE kSubPicture{15, 16};
constexpr int32_t kSubExcursion = 5;
// The news list ends at x 48 + 168 = 216, clear of the scroll bar, which starts at 227.
constexpr _zTPOINT kNewsListAt{48, 30};
constexpr _zTSIZE kNewsListSize{168, 220};
constexpr _zTPOINT kTitleAt{120, 12};
constexpr _zTSIZE kTitleSize{154, 18};
constexpr _zTPOINT kScrollAt{227, 0};
constexpr _zTSIZE kScrollSize{10, 296};
constexpr _zTRECT kRightSide{35, 0, 200, 296};
constexpr _zTRECT kSubColumn{0, 0, 32, 296};
constexpr _zTCOLOR kWhite{255, 255, 255, 0};
constexpr _zTCOLOR kGrey{228, 228, 228, 0};
constexpr _zTCOLOR kDarkLine{56, 54, 55, 0};
constexpr _zTCOLOR kLightLine{203, 203, 203, 0};
constexpr _zTCOLOR kTipFill{32, 17, 229, 0};
constexpr _zTCOLOR kTipOutline{110, 110, 110, 0};
constexpr _zTCOLOR kSelectFocused{32, 173, 229, 0};
constexpr _zTCOLOR kSelectUnfocused{204, 204, 204, 0};
constexpr _zTFONT kWhiteFont{12, {255, 255, 255, 0}};
constexpr _zTFONT kSubFont{12, {17, 17, 17, 0}};
constexpr _zTFONT kNewsFont{12, {65, 80, 123, 0}};
constexpr _zTFONT kTitleValueFont{12, {0, 0, 0, 0}};
constexpr _zTSIZE kTipCorner{4, 4};
constexpr _zTPOINT kTipTextAt{100, 271};
constexpr int32_t kHintWidthPerChar = 12;

// A list not made yet counts as empty, so range checks against this count reject every row without
// a null test of their own.
int16_t RowCount(const UIList* list) { return list != nullptr ? list->GetListCount() : 0; }

// A failed login counts as offline too, not just the offline mode itself.
bool Offline() {
    const uint8_t mode = KJGStatus::GetInst()->GetTulveIni().netMode;
    return mode == NETMODE_LOGIN_FAILED || mode == NETMODE_OFFLINE;
}

// The list shows its page of ten rows around index: first row and page.
void ShowPageOf(UIList* list, int16_t index) {
    // Rounds down to the first row of the page: index 27 gives 27 - 7 = 20, which is page 20 / 10
    // = 2, counted from 0.
    const int16_t first = static_cast<int16_t>(index - index % UINetMan::kRowsPerPage);
    list->SetPageIndex(first, 0);
    list->SetPage(static_cast<int16_t>(first / UINetMan::kRowsPerPage));
}

// Deletes from the last row down, so the indexes still to be visited stay valid while the list
// shrinks.
void DeleteRows(UIList* list) {
    for (int16_t i = static_cast<int16_t>(list->GetListCount() - 1); i >= 0; --i) {
        list->Delete(i);
    }
}
} // namespace

// Modes 0 and 2 fill both lists from cached files before returning; mode 1 leaves them unmade
// until OnChannelAnswer. No request is posted here, whatever the mode.
UINetMan::UINetMan(KJMain* main, const kjchar* channelPath, int16_t mode)
    : UIBoard(kBoardId, 0, 0, _zTCOLOR{0, 0, 0, 0}, 1), m_main(main),
      m_channelPath(channelPath != nullptr ? channelPath : u"") {
    // From here system messages come to this board, until OpenItem or Close hands them back to the
    // main screen.
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    m_needLoad.fill(true);
    AdjustArea(_zTSIZE{240, 320});

    m_backStatic = new UIStatic(this, kBackStaticId, _zTSIZE{240, 320});
    m_backStatic->SetDisable(0);
    AddUI({0, 0}, m_backStatic, 0, 1);
    m_okButton = KJFeedSoftButton(this, kOkButtonId, false);
    m_backButton = KJFeedSoftButton(this, kBackButtonId, true);
    m_backLabel = KJFeedSoftLabel(this, kBackTip, true);
    m_okLabel = KJFeedSoftLabel(this, kOkTip, false);
    m_scrollBar = new UIScrollBar(kScrollBarId, 1, 1);
    m_scrollBar->Resize(&kScrollSize);
    m_scrollBar->RegistView(this);
    m_scrollBar->SetDisable(0);
    m_scrollBar->SetVisible(0, 0);
    AddUI(kScrollAt, m_scrollBar, 0, 1);
    m_clock = KJFeedClock(this);
    m_busy = std::make_unique<KJFeedBusy>(this, m_clock);

    const bool offline = Offline();
    if (mode == 0 || mode == 2) {
        // While this is set, LeftListOK posts no news requests and shows cached news instead,
        // because the channel file to come may change what each row stands for.
        m_waitingChannel = true;
        m_channelDoc = std::make_unique<KJxml>(m_channelPath.c_str(), XMLKIND_CHANNEL);
        LeftListAddNode();
        int32_t sub = 0;
        int32_t item = 0;
        if (m_main != nullptr) {
            m_main->GetNetManLeftAndRight(sub, item);
        }
        // The remembered row may lie past the end of the channel file as it is now. Falling back
        // to 0 also keeps the index into m_savedItem within its 150 places.
        if (sub < 0 || sub >= RowCount(m_subList)) {
            sub = 0;
        }
        // The value is stored in 16 bits, so it is clamped first; RightListAddNode later limits it
        // to the rows that exist.
        item = std::clamp<int32_t>(item, 0, UINT16_MAX);
        const auto s = static_cast<int16_t>(sub);
        m_subList->SetIndex(s, 0);
        // Must be set before RightListAddNode, which takes the row to select from m_savedItem.
        m_savedItem[static_cast<size_t>(s)] = static_cast<uint16_t>(item);
        ShowPageOf(m_subList, s);
        if (TakeSubLink(s)) {
            RightListAddNode(s);
        }
        if (mode == 2) {
            if (m_newsList != nullptr && m_newsList->IsDisable() != 0) {
                SetFocusToUI(m_newsList, 1);
            }
            m_waitingChannel = false;
        }
    }
    if (mode != 2) {
        // In mode 1 there is no left list yet, so there is nothing to focus; OnChannelAnswer does
        // it later.
        if (m_subList != nullptr) {
            SetFocusToUI(m_subList, 1);
        }
        // Offline no fresh channel file comes: the cached one is all there is.
        if (offline && mode == 0) {
            m_waitingChannel = false;
        } else {
            StartFlashUINet(KJGStatus::GetInst()->GetTiShi(kWaitTip));
        }
    }
    SetUserMsgHandle(this);
}

// The controls are taken off the board before they are deleted. The two lists and the title are
// made on first use and may still be null, which delete accepts.
UINetMan::~UINetMan() {
    ReMoveHint(this);
    RemoveAllUI();
    delete m_backStatic;
    delete m_okButton;
    delete m_backButton;
    delete m_okLabel;
    delete m_backLabel;
    delete m_subList;
    delete m_newsList;
    delete m_titleStatus;
    delete m_clock;
    delete m_scrollBar;
}

void UINetMan::GetLeftAndRight(int32_t& sub, int32_t& item) {
    sub = m_subList != nullptr ? m_subList->GetIndex() : 0;
    item = m_newsList != nullptr ? m_newsList->GetIndex() : 0;
}

void UINetMan::SetTimerNet(_zTMSG clock) {
    m_clock->SetTime(KJWord32(clock.p2), KJWord32(clock.p1));
}

// Gives an index that fits the arrays per sub-channel in every case: no list, no selection or a
// row past the limit all become 0. It does not promise that row 0 exists.
int16_t UINetMan::SubIndex() const {
    const int16_t s = m_subList != nullptr ? m_subList->GetIndex() : 0;
    return s >= 0 && static_cast<size_t>(s) < kMaxSubChannels ? s : 0;
}

// ---- lists --------------------------------------------------------------------------------

std::vector<uint16_t> UINetMan::Rows(const KJxml* doc) {
    std::vector<uint16_t> rows;
    if (doc == nullptr) {
        return rows;
    }
    const uint16_t n = doc->GetNetChannel(0);
    // Untitled entries are skipped, so rows and entries drift apart: with entry 1 of 0 to 3
    // untitled the result is {0, 2, 3}, and row 1 means entry 2. Callers must go through this
    // table to reach the document.
    for (uint16_t i = 0; i < n; ++i) {
        const kjchar* title = doc->GetNetChannelTitle(0, i);
        if (title != nullptr && title[0] != 0) {
            rows.push_back(i);
        }
    }
    return rows;
}

// Makes the list on first use, then rebuilds its rows from m_channelDoc, so that document must be
// loaded first. The selection is moved to the top only when m_resetLeft asks for it, and the
// request is used up here.
void UINetMan::LeftListAddNode() {
    if (m_subList == nullptr) {
        m_subList = new UIList(kSubListId, kSubListSize, kSubPicture, 0);
        m_subList->SetFocusTextColor(kWhiteFont);
        m_subList->SetSelectColor(kSelectFocused, kSelectUnfocused);
        m_subList->SetFont(kSubFont);
        m_subList->SetAllExcursion(kSubExcursion);
        // Titles stop short of the column's divider; the hint shows them whole.
        int32_t textWidth = kSubListSize.w - kSubExcursion - 1;
        int32_t noteWidth = 0;
        m_subList->SetTextWidth(textWidth, noteWidth);
        AddUI(kSubListAt, m_subList, 0, 1);
    }
    DeleteRows(m_subList);
    m_subRows = Rows(m_channelDoc.get());
    // The arrays per sub-channel have kMaxSubChannels places; cutting the table here keeps each
    // left row a valid index into them.
    if (m_subRows.size() > kMaxSubChannels) {
        m_subRows.resize(kMaxSubChannels);
    }
    for (uint16_t entry : m_subRows) {
        m_subList->Add(m_channelDoc->GetNetChannelTitle(0, entry), nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr);
    }
    if (m_resetLeft) {
        m_resetLeft = false;
        m_subList->SetIndex(0, 0);
        ShowPageOf(m_subList, 0);
    }
    m_subList->RePaintThis();
}

// Clears the old link first, so a failure can't leave the link of another sub-channel behind. On
// failure it also hides the news list, whose titles would no longer match the chosen row.
bool UINetMan::TakeSubLink(int16_t sub) {
    m_subLink.clear();
    if (sub >= 0 && static_cast<size_t>(sub) < m_subRows.size()) {
        m_subLink = KJFeedLink(m_channelDoc->GetNetChannelUrl(0, m_subRows[sub]), kMaxLink);
    }
    if (!m_subLink.empty()) {
        return true;
    }
    SetTiShi(1, KJGStatus::GetInst()->GetTiShi(kFailTip));
    HideNews();
    return false;
}

// Decides between asking for fresh news and showing the cached file. A request is made once no
// channel file is awaited and this row has not been loaded; if it can't be queued, the cached file
// is shown instead.
void UINetMan::LeftListOK(_zTMSG msg) {
    int16_t s = SubIndex();
    // Moving down from the last row wraps to the top: with 12 rows, p2 = 11 gives 11 + 1 = 12, so
    // row 0 is taken.
    if (KJWord32(msg.id) == UMSG_LIST_DOWN &&
        static_cast<int32_t>(msg.p2) + 1 == RowCount(m_subList)) {
        s = 0;
    }
    SubHint(s);
    if (!TakeSubLink(s)) {
        return;
    }
    if (!m_waitingChannel && m_needLoad[static_cast<size_t>(s)]) {
        // A row already asked for counts as queued, so returning to it before the answer shows the
        // wait text again without a second request.
        bool queued = m_asked[static_cast<size_t>(s)];
        if (!queued) {
            RequestNews(s, &queued);
        }
        if (queued) {
            StartFlashUINet(KJGStatus::GetInst()->GetTiShi(kWaitTip));
            HideNews();
            // The news list has just been hidden and may have held the focus, so the focus goes to
            // the left list.
            SetFocusToUI(m_subList, 1);
            return;
        }
        StopFlashUINet();
    }
    RightListAddNode(s);
}

// Asks for the file behind m_subLink, so TakeSubLink must have succeeded for the same row. Without
// an installed net entry, or with a result other than 1, the row is left as not asked and can be
// tried again.
void UINetMan::RequestNews(int16_t sub, bool* queued) {
    INetEntry* net = INetEntry::Installed();
    // The request kind goes in the upper 16 bits and the row in the lower 16. Rows stay below 150,
    // so the two can't overlap; OnNewsAnswer masks the row out again.
    const intptr_t p2 = static_cast<intptr_t>((XMLREQ_NEWS_LIST << 16) + static_cast<uint32_t>(sub));
    const uint32_t r =
        net != nullptr ? net->PostMsg(REQ_FEED_FILE, reinterpret_cast<uintptr_t>(m_subLink.c_str()),
                                      p2, kNewsPriority)
                       : 0;
    *queued = r == 1;
    m_asked[static_cast<size_t>(sub)] = *queued;
}

void UINetMan::HideNews() {
    if (m_newsList != nullptr && m_newsList->IsDisable() != 0) {
        ShowList(m_newsList, false);
    }
    HideScrollBar();
}

void UINetMan::HideScrollBar() {
    // Does nothing if the bar is already both hidden and disabled.
    if (m_scrollBar->IsVisible() != 0 || m_scrollBar->IsDisable() != 0) {
        m_scrollBar->SetDisable(0);
        m_scrollBar->SetVisible(0, 1);
    }
}

// SetDisable takes 1 for a usable control and 0 for an unusable one, the reverse of what its name
// suggests. The IsDisable() != 0 tests in this class therefore mean "can be used".
void UINetMan::ShowList(UIBase* list, bool show) {
    list->SetDisable(show ? 1 : 0);
    list->SetVisible(show ? 1 : 0, 1);
}

// Shows the cached news file of one sub-channel. It finds the file from m_subLink, not from sub,
// so the two must belong together: call it after TakeSubLink has returned true for the same row.
void UINetMan::RightListAddNode(int16_t sub) {
    const auto s = static_cast<size_t>(sub);
    if (m_newsList == nullptr) {
        m_newsList = new UIList(kNewsListId, kNewsListSize, _zTSIZE{0, 0}, 0);
        m_newsList->SetFocusTextColor(kWhiteFont);
        int32_t textWidth = kNewsListSize.w;
        int32_t noteWidth = 0;
        m_newsList->SetTextWidth(textWidth, noteWidth);
        m_newsList->SetSelectColor(kSelectFocused, kSelectUnfocused);
        m_newsList->SetFont(kNewsFont);
        AddUI(kNewsListAt, m_newsList, 0, 1);
        m_titleStatus = new UIStatus(kTitleSize);
        m_titleStatus->SetFont(kNewsFont, kTitleValueFont);
        m_titleStatus->AddStatus(m_main != nullptr ? m_main->GetNetManTitle() : nullptr, nullptr);
        AddUI(kTitleAt, m_titleStatus, 0, 1);
    }
    // Dropped before the path is looked up, so if that fails the document stays null, and OpenItem
    // and NewsHint then ignore this sub-channel.
    m_newsDoc[s].reset();
    kjchar path[KJPath::kFullUnits] = {};
    if (KJListCache::Url2Path(m_subLink.c_str(), path, 0) != 1) {
        return;
    }
    m_newsDoc[s] = std::make_unique<KJxml>(path, XMLKIND_CHANNEL);
    DeleteRows(m_newsList);
    m_newsList->RePaintThis();
    m_newsRows[s] = Rows(m_newsDoc[s].get());
    const auto rows = static_cast<int32_t>(m_newsRows[s].size());
    m_newsCount[s] = static_cast<uint16_t>(rows);
    // Leaving here for an empty list also keeps rows - 1 below from becoming -1.
    if (rows == 0) {
        HideNews();
        return;
    }
    if (m_newsList->IsDisable() == 0) {
        ShowList(m_newsList, true);
    }
    for (uint16_t entry : m_newsRows[s]) {
        m_newsList->Add(m_newsDoc[s]->GetNetChannelTitle(0, entry), nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr);
    }
    if (m_freshNews) {
        // A fresh list starts at its first row, and so does what is remembered of it.
        m_freshNews = false;
        m_savedItem[s] = 0;
    }
    // The file may have fewer rows than when the selection was saved: a saved 14 with 12 rows
    // becomes 11, which shows the page starting at row 10 and puts the scroll bar at 11 / 10 + 1 =
    // 2.
    m_savedItem[s] = static_cast<uint16_t>(std::min<int32_t>(m_savedItem[s], rows - 1));
    const auto index = static_cast<int16_t>(m_savedItem[s]);
    m_newsList->SetIndex(index, 0);
    ShowPageOf(m_newsList, index);
    ShowScrollBar(sub, rows);
    m_newsList->RePaintThis();
}

void UINetMan::ShowScrollBar(int16_t sub, int32_t rows) {
    // Rounds up: 10 rows give 19 / 10 = 1 page and no bar, 11 rows give 20 / 10 = 2 pages and a
    // bar. Bar positions count from 1, list pages from 0.
    const int32_t pages = (rows + static_cast<int32_t>(kRowsPerPage) - 1) /
                          static_cast<int32_t>(kRowsPerPage);
    if (pages < 2) {
        HideScrollBar();
        return;
    }
    m_newsPage = 1;
    m_scrollBar->setRang(1, static_cast<int16_t>(pages));
    m_scrollBar->setPageStep(1);
    m_scrollBar->setLineStep(1);
    const int32_t k = m_savedItem[static_cast<size_t>(sub)];
    m_scrollBar->setValure(static_cast<int16_t>(k / static_cast<int32_t>(kRowsPerPage) + 1));
    m_scrollBar->SetDisable(1);
    m_scrollBar->SetVisible(1, 1);
}

// Forgets everything indexed by left row, because the same row may stand for another sub-channel
// in the next channel file. m_subRows is left to LeftListAddNode, which rebuilds it.
void UINetMan::ClearAll() {
    if (m_subList != nullptr) {
        DeleteRows(m_subList);
        m_subList->RePaintThis();
    }
    if (m_newsList != nullptr) {
        DeleteRows(m_newsList);
        m_newsList->RePaintThis();
    }
    for (size_t i = 0; i < kMaxSubChannels; ++i) {
        m_newsDoc[i].reset();
        m_newsRows[i].clear();
    }
    m_needLoad.fill(true);
    m_asked.fill(false);
    m_newsCount.fill(0);
    m_savedItem.fill(0);
    m_scrollBar->setValure(0);
    HideScrollBar();
}

// ---- choosing -----------------------------------------------------------------------------

void UINetMan::FocusNews() {
    if (m_newsList != nullptr && m_newsList->IsDisable() != 0) {
        SetFocusToUI(m_newsList, 1);
    }
}

// Publishes the link of the chosen news row in m_itemLink, where GetRightUrl reads it, and then
// posts the navigation message. An unusable link shows the failure tip and leaves m_itemLink as it
// was.
void UINetMan::OpenItem(bool hint) {
    const int16_t s = SubIndex();
    const int16_t row = m_newsList != nullptr ? m_newsList->GetIndex() : -1;
    const std::vector<uint16_t>& rows = m_newsRows[static_cast<size_t>(s)];
    // The selection and the row table are checked against each other because the list can be empty
    // or its document missing.
    if (row < 0 || static_cast<size_t>(row) >= rows.size() ||
        m_newsDoc[static_cast<size_t>(s)] == nullptr) {
        return;
    }
    if (hint) {
        NewsHint(s, row);
    }
    std::string link =
        KJFeedLink(m_newsDoc[static_cast<size_t>(s)]->GetNetChannelUrl(0, rows[row]), kMaxLink);
    if (link.empty()) {
        SetTiShi(1, KJGStatus::GetInst()->GetTiShi(kFailTip));
        return;
    }
    m_itemLink = std::move(link);
    // System messages go back to the main screen before the navigation message is posted, as the
    // main screen is the one that deletes this board.
    KJTulVe::GetInst()->SetSysMSGHandle(m_main);
    PostMSG(NAV_OPEN_NEWS_ITEM, 0, 0);
}

void UINetMan::Close() {
    KJTulVe::GetInst()->SetSysMSGHandle(m_main);
    PostMSG(NAV_CHANNEL_CLOSED, 0, 0);
}

// ---- hints and tip ------------------------------------------------------------------------

void UINetMan::SubHint(int16_t sub) {
    if (m_subList == nullptr || sub < 0 || static_cast<size_t>(sub) >= m_subRows.size()) {
        return;
    }
    const kjchar* title = m_channelDoc->GetNetChannelTitle(0, m_subRows[sub]);
    if (title == nullptr) {
        return;
    }
    const _zTRECT list = m_subList->GetRect();
    const int32_t h = m_subList->GetHeight();
    // Places the hint just under the row: row 13 is at place 3 on its page, so the hint starts 3 +
    // 1 = 4 row heights below the top of the list. A title of 4 characters gets a width of 12 * 4
    // + 10 = 58.
    const _zTRECT r{list.x + 30, list.y + h * (sub % static_cast<int32_t>(kRowsPerPage) + 1),
                    kHintWidthPerChar * static_cast<int32_t>(kjstrlen(title)) + 10, h};
    AddGlobalHint(this, title, nullptr, r);
}

void UINetMan::NewsHint(int16_t sub, int16_t row) {
    const auto s = static_cast<size_t>(sub);
    if (m_newsList == nullptr || s >= kMaxSubChannels || m_newsDoc[s] == nullptr || row < 0 ||
        static_cast<size_t>(row) >= m_newsRows[s].size()) {
        return;
    }
    const uint16_t entry = m_newsRows[s][static_cast<size_t>(row)];
    const _zTRECT list = m_newsList->GetRect();
    // The height is based on the left list's rows; without a left list the height of the whole
    // news list stands in.
    const int32_t subRow = m_subList != nullptr ? m_subList->GetHeight() : list.h;
    const _zTRECT r{list.x,
                    list.y + m_newsList->GetHeight() *
                                 (row % static_cast<int32_t>(kRowsPerPage) + 1),
                    list.w, 3 * subRow - 10};
    AddGlobalHint(this, m_newsDoc[s]->GetNetChannelTitle(0, entry),
                  m_newsDoc[s]->GetNetChannelTime(0, entry), r);
}

// Keeps the pointer and not a copy, so the text must live as long as the tip is shown. Hiding a
// tip that isn't there returns early and saves a repaint.
void UINetMan::SetTiShi(int show, const kjchar* text) {
    if (show == 0) {
        if (m_tipText == nullptr) {
            return;
        }
        m_tipText = nullptr;
    } else {
        m_tipText = text;
    }
    m_tipShown = show != 0;
    RePaint(kTipArea);
}

// ---- busy animation -----------------------------------------------------------------------

void UINetMan::StartFlashUINet(const kjchar* text) { m_busy->Start(text); }

void UINetMan::StopFlashUINet() { m_busy->Stop(); }

// ---- input ------------------------------------------------------------------------------

int UINetMan::MSGHandle(_zTMSG msg) {
    if (KJWord32(msg.id) == MSG_KEY_UP) {
        const uint32_t key = KJWord32(msg.p1);
        const bool newsUsable = m_newsList != nullptr && m_newsList->IsDisable() != 0;
        if (key == KEY_LEFT && m_subList != nullptr && m_subList->IsDisable() != 0 &&
            m_newsList != nullptr && m_newsList->IsFocus() != 0) {
            SetFocusToUI(m_subList, 1);
        } else if (key == KEY_RIGHT && newsUsable && m_subList != nullptr &&
                   m_subList->IsFocus() != 0) {
            SetFocusToUI(m_newsList, 1);
        } else if (key == KEY_SOFT_LEFT) {
            // The left soft key is replayed as a select key on the OK button, so key and button
            // share the handling in OnUserMSGHandle.
            m_okButton->MSGHandle(_zTMSG{MSG_KEY_UP, KEY_SELECT, 0, 0});
            return 1;
        } else if (key == KEY_SOFT_RIGHT) {
            Close();
        }
        // The scroll bar is no stop between the lists: left or right on it leads back to the news
        // list.
        if ((key == KEY_LEFT || key == KEY_RIGHT) && newsUsable && m_scrollBar->IsFocus() != 0) {
            SetFocusToUI(m_newsList, 1);
        }
    }
    return UIBoard::MSGHandle(msg);
}

int UINetMan::OnUserMSGHandle(_zTMSG msg) {
    const uint32_t id = KJWord32(msg.id);
    const uint32_t control = KJWord32(msg.p1);
    const int16_t s = SubIndex();
    switch (id) {
    case UMSG_FOCUS_IN:
        // The first time the OK button gets the focus, it is passed on to the news list if that
        // can be used; later the button keeps it.
        if (control == kOkButtonId && !m_focusPassed) {
            m_focusPassed = true;
            FocusNews();
        } else if (control == kSubListId) {
            // The flag swallows one hint, for a focus change made by the program and not by the
            // user.
            if (m_skipLeftHint) {
                m_skipLeftHint = false;
            } else {
                SubHint(s);
            }
            // Remembers the list focused last. Focusing the OK button does not change it, so a
            // click still knows whether to open a news item (2) or to move on to the news list
            // (1).
            m_activeList = 1;
        } else if (control == kNewsListId) {
            NewsHint(s, m_newsList->GetIndex());
            m_activeList = 2;
        }
        return 1;
    case UMSG_BUTTON_CLICKED:
        if (control == kBackButtonId) {
            Close();
        } else if (control == kOkButtonId && m_activeList == 2) {
            OpenItem(true);
        } else if (control == kOkButtonId) {
            SetTiShi(0, nullptr);
            FocusNews();
        }
        return 1;
    case UMSG_LIST_UP:
    case UMSG_LIST_DOWN:
        SetTiShi(0, nullptr);
        if (control == kSubListId) {
            LeftListOK(msg);
        } else if (control == kNewsListId) {
            const bool wrapped = id == UMSG_LIST_DOWN &&
                                 static_cast<int32_t>(msg.p2) + 1 == RowCount(m_newsList);
            const int16_t r = wrapped ? int16_t{0} : m_newsList->GetIndex();
            m_savedItem[static_cast<size_t>(s)] = static_cast<uint16_t>(std::max<int16_t>(r, 0));
            // Finds moves that cross a page edge. Down onto row 10 gives turn 10 and page 10 / 10
            // + 1 = 2; up onto row 9 gives turn 10 and page 1. Other rows leave the bar alone.
            // Without the r >= 0 test, an up move with no selection would give turn 0 and page 0,
            // below the bar's range.
            const int32_t turn = id == UMSG_LIST_UP ? r + 1 : r;
            if (r >= 0 && turn % static_cast<int32_t>(kRowsPerPage) == 0) {
                const int32_t page = id == UMSG_LIST_UP ? turn / 10 : turn / 10 + 1;
                m_scrollBar->setValure(static_cast<int16_t>(page));
            }
            NewsHint(s, r);
        }
        return 1;
    case UMSG_LIST_OK:
    case UMSG_LIST_TAPPED:
        SetTiShi(0, nullptr);
        if (control == kNewsListId) {
            OpenItem(false);
        } else if (control == kSubListId && id == UMSG_LIST_TAPPED) {
            // A tap below the last row is ignored.
            if (static_cast<int32_t>(msg.p2) + 1 <= RowCount(m_subList)) {
                LeftListOK(msg);
            }
        } else if (control == kSubListId) {
            FocusNews();
        }
        return 1;
    case UMSG_SCROLL_CHANGED:
        if (control == kScrollBarId && m_newsList != nullptr) {
            const auto v = static_cast<int32_t>(msg.p2);
            // A report of the page already recorded is ignored, so it doesn't move the selection
            // to the top of that page. Position 3 selects row (3 - 1) * 10 = 20 on list page 2.
            if (v != m_newsPage && v >= 1) {
                m_newsPage = v;
                const auto first = static_cast<int16_t>((v - 1) * 10);
                m_newsList->SetPageIndex(first, 0);
                m_newsList->SetPage(static_cast<int16_t>(v - 1));
                m_newsList->SetIndex(first, 1);
                m_savedItem[static_cast<size_t>(s)] = static_cast<uint16_t>(first);
            }
        }
        return 1;
    default:
        return 1;
    }
}

int UINetMan::OnSysMSGHandle(_zTMSG msg) {
    // Answers common to the feed boards are dealt with first; what is left is for this board.
    if (KJFeedCommonAnswer(msg, this, m_main, *m_busy)) {
        return 1;
    }
    switch (KJWord32(msg.id)) {
    case ANS_ERROR:
        if (KJWord32(msg.p2) == REQ_FEED_FILE) {
            // The error is not matched to a row, so all rows become free to be asked for again.
            // m_needLoad stays set, and choosing a row again repeats its request.
            m_asked.fill(false);
            SetTiShi(1, KJGStatus::GetInst()->GetTiShi(kFailTip));
            StopFlashUINet();
        }
        break;
    case ANS_FEED_FILE:
        if (KJWord32(msg.p1) == XMLREQ_CHANNEL) {
            OnChannelAnswer();
        } else if (KJWord32(msg.p1) == XMLREQ_NEWS_LIST && !m_waitingChannel) {
            OnNewsAnswer(msg.p2);
        }
        break;
    default:
        break;
    }
    return 1;
}

// Replaces the cached channel with the fresh one and starts again at row 0. State of the old rows
// is cleared before the new document is read, and m_waitingChannel is dropped so that news answers
// are accepted from now on.
void UINetMan::OnChannelAnswer() {
    StopFlashUINet();
    m_waitingChannel = false;
    ClearAll();
    m_channelDoc = std::make_unique<KJxml>(m_channelPath.c_str(), XMLKIND_CHANNEL);
    // Set before LeftListAddNode, which uses it up when it selects the first row.
    m_resetLeft = true;
    LeftListAddNode();
    // Set before the focus change, whose focus message would otherwise bring up a hint.
    m_skipLeftHint = true;
    SetFocusToUI(m_subList, 1);
    if (!TakeSubLink(0)) {
        return;
    }
    bool queued = false;
    RequestNews(SubIndex(), &queued);
    if (!queued) {
        RightListAddNode(0);
    }
}

// Marks the row as loaded even if the user has moved on; choosing it later then reads the cached
// file without a new request. The lists change just when the row is still the chosen one.
void UINetMan::OnNewsAnswer(uintptr_t index) {
    const auto i = static_cast<size_t>(index & 0xFFFF);
    if (i >= kMaxSubChannels || i >= static_cast<size_t>(RowCount(m_subList))) {
        return;
    }
    m_needLoad[i] = false;
    m_asked[i] = false;
    if (m_subList != nullptr && static_cast<size_t>(m_subList->GetIndex()) == i) {
        // Makes RightListAddNode start at the first row, since the remembered row belonged to the
        // older list.
        m_freshNews = true;
        StopFlashUINet();
        if (TakeSubLink(static_cast<int16_t>(i))) {
            RightListAddNode(static_cast<int16_t>(i));
        }
    }
}

// ---- drawing ------------------------------------------------------------------------------

// A whole repaint (after a box closed over the board) draws the whole background too.
void UINetMan::StaticShow(KJScreenImage* img, _zTPOINT origin) {
    Paint(img, KJRectAdd(m_backStatic->GetRect(), origin));
}

void UINetMan::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    Paint(img, KJRectAdd(clip, origin));
}

void UINetMan::Paint(KJScreenImage* img, const _zTRECT& clip) {
    const _zTRECT right = CutRect(kRightSide, clip);
    img->FillRect(&right, kWhite);
    if (m_firstPaint) {
        img->FillRect(&clip, kGrey);
        m_firstPaint = false;
    } else {
        const _zTRECT column = CutRect(kSubColumn, clip);
        img->FillRect(&column, kGrey);
    }
    // The two lines at x 33 and 34 form the divider between the left column and the right side,
    // which starts at 35.
    img->line({33, 0}, {33, 296}, kDarkLine);
    img->line({34, 296}, {34, 0}, kLightLine);
    KJFeedBar(img, &clip);
    // Drawn last, so the tip box lies on top of the background and the bar.
    if (m_tipShown && m_tipText != nullptr) {
        img->FillRoundRect(&kTipArea, &kTipCorner, kTipFill);
        img->RoundRect(&kTipArea, &kTipCorner, kTipOutline);
        img->TextOut(kTipTextAt.x, kTipTextAt.y, m_tipText, &kWhiteFont);
    }
}
