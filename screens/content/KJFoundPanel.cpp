/*
 * Lists found magazine files and acts on the selected one. FindDownLoadMagUI rescans into
 * m_entries and adds one list row per entry in the same order, so a row index is also an index
 * into m_entries; the hint, reading and deleting all rely on this through Selected. The list
 * control is made at the first non-empty scan and afterwards hidden and refilled, while the pager
 * keeps the scroll bar in step with it. Reading and deleting send requests to the network side by
 * Post.
 */
#include "screens/content/KJFoundPanel.h"

#include "core/INetEntry.h"
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJStoredMag.h"
#include "core/KJTulVe.h"
#include "net/KJNetDef.h"
#include "ui/GlobalHint.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIList.h"


namespace {
constexpr _zTPOINT kListAt{70, 6};
constexpr _zTSIZE kListSize{148, 210};
constexpr _zTSIZE kScrollSize{12, 212};
constexpr _zTPOINT kReadAt{70, 217};
constexpr _zTPOINT kRemoveAt{150, 217};
constexpr _zTFONT kFont{12, {17, 17, 17, 0}};
constexpr _zTFONT kFocusFont{12, {255, 255, 255, 0}};
constexpr _zTCOLOR kSelectFocused{32, 173, 229, 0};
constexpr _zTCOLOR kSelectUnfocused{204, 204, 204, 0};
// Rows 7 to 10 of a page have no room for the hint below them.
constexpr int32_t kLastRowHintBelow = 6;
constexpr int32_t kHintAbove = 74;
constexpr _zTSIZE kReadingScreen{240, 320};

// Returns 0 when no network side is installed; the callers here ignore the result.
uint32_t Post(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) {
    INetEntry* net = INetEntry::Installed();
    return net != nullptr ? net->PostMsg(id, p1, p2, priority) : 0;
}
} // namespace

KJFoundPanel::KJFoundPanel(UIBoard* board, UIButton* read, UIButton* remove,
                           std::function<void()> addStatic)
    : m_board(board), m_read(read), m_remove(remove), m_addStatic(std::move(addStatic)),
      m_pager(board, kScrollId, kScrollSize) {}

KJFoundPanel::~KJFoundPanel() = default;

// The scan runs first; the entries are then built inside WithLock, while the list is held, and
// leave it as copies. A record lacking its path or name is skipped, as a string cannot be built
// from null.
void KJFoundPanel::Rescan() {
    FindDownLoadMag(nullptr, nullptr);
    m_entries = KJTulVe::GetInst()->GetLocalMagList()->WithLock([](KJCommList::Locked& list) {
        std::vector<Entry> entries;
        for (uint16_t i = 0; i < list.Length(); ++i) {
            const auto* file = static_cast<const _LOCAL_MAG_FILE*>(list.Value(i));
            if (file != nullptr && file->fullPath != nullptr && file->fileName != nullptr) {
                entries.push_back(Entry{file->magId, file->fullPath, file->fileName});
            }
        }
        return entries;
    });
}

void KJFoundPanel::TakeButtonsOff() {
    for (UIButton* button : {m_read, m_remove}) {
        if (button != nullptr) {
            m_board->RemoveUI(button, 0, 1);
        }
    }
}

// Runs once per panel, since m_list is never reset; the board's background is therefore added only
// once too.
void KJFoundPanel::MakeList() {
    m_list = std::make_unique<UIList>(kListId, kListSize, _zTSIZE{0, 0}, 0);
    m_list->SetFont(kFont);
    m_list->SetFocusTextColor(kFocusFont);
    m_list->SetSelectColor(kSelectFocused, kSelectUnfocused);
    int32_t textWidth = kListSize.w;
    int32_t noteWidth = 0;
    m_list->SetTextWidth(textWidth, noteWidth);
    m_list->SetForwardKey(static_cast<int16_t>(KEY_LEFT));
    m_board->AddUI(kListAt, m_list.get(), 0, 1);
    if (m_addStatic) {
        m_addStatic();
    }
}

void KJFoundPanel::FindDownLoadMagUI() {
    Rescan();
    for (UIButton* button : {m_read, m_remove}) {
        if (button != nullptr) {
            KJPanelShow(button, true);
        }
    }
    // Both buttons come off before the count is known, so an empty scan leaves none on the board
    // and a filled one adds each just once.
    TakeButtonsOff();
    if (m_list != nullptr) {
        KJPanelFirstRow(m_list.get());
        KJPanelClear(m_list.get());
    }
    m_count = static_cast<int32_t>(m_entries.size());
    if (m_count == 0) {
        if (m_list != nullptr) {
            KJPanelShow(m_list.get(), false);
        }
        m_pager.Hide();
        m_board->RePaintThis();
        return;
    }
    if (m_list == nullptr) {
        MakeList();
    }
    if (m_read != nullptr) {
        m_board->AddUI(kReadAt, m_read, 0, 1);
    }
    if (m_remove != nullptr) {
        m_board->AddUI(kRemoveAt, m_remove, 0, 1);
    }
    KJPanelShow(m_list.get(), true);
    m_pager.Show(m_count);
    for (const Entry& entry : m_entries) {
        m_list->Add(entry.fileName.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    }
    KJPanelFirstRow(m_list.get());
    m_board->RePaintThis();
}

void KJFoundPanel::SetFindDownLoadMagDis() {
    if (m_list != nullptr) {
        KJPanelShow(m_list.get(), false);
    }
    m_pager.Hide();
    TakeButtonsOff();
    for (UIButton* button : {m_read, m_remove}) {
        if (button != nullptr) {
            KJPanelShow(button, false);
        }
    }
}

bool KJFoundPanel::HasRows() const { return m_list != nullptr && m_list->GetListCount() > 0; }

// The index is checked against m_entries as well as the row count, so a row without an entry gives
// null. The pointer is good until the next Rescan replaces m_entries.
const KJFoundPanel::Entry* KJFoundPanel::Selected() const {
    if (!HasRows()) {
        return nullptr;
    }
    const int16_t row = m_list->GetIndex();
    if (row < 0 || static_cast<size_t>(row) >= m_entries.size()) {
        return nullptr;
    }
    return &m_entries[static_cast<size_t>(row)];
}

void KJFoundPanel::ShowRightHint(int16_t tabRowHeight) {
    const Entry* entry = Selected();
    if (entry == nullptr) {
        return;
    }
    const _zTRECT list = m_list->GetRect();
    // r counts from 1 within the page, so the hint starts at the lower edge of the row: index 12
    // gives 12 % 10 + 1 = 3, three row heights below the list's top. Index 17 gives 8, which is
    // over 6, so the hint moves up by 74.
    const int32_t r = m_list->GetIndex() % KJPanelPager::kRowsPerPage + 1;
    int32_t top = list.y + r * m_list->GetHeight();
    if (r > kLastRowHintBelow) {
        top -= kHintAbove;
    }
    AddGlobalHint(m_board, entry->fileName.c_str(), nullptr,
                  _zTRECT{list.x, top, list.w, 3 * tabRowHeight - 10});
    m_list->RePaintThis();
}

void KJFoundPanel::ScrollTo(int16_t value) {
    if (HasRows()) {
        m_pager.ScrollTo(m_list.get(), value);
    }
}

void KJFoundPanel::FollowSelection() {
    if (HasRows()) {
        m_pager.FollowSelection(m_list.get());
    }
}

bool KJFoundPanel::ReadSelected() {
    const Entry* entry = Selected();
    if (entry == nullptr) {
        return false;
    }
    // A file copied on by hand is known only by its header; without one it opens locally only.
    uint32_t magId = entry->magId;
    if (magId == 0) {
        LoadMagInfoRes(entry->fullPath.c_str(), nullptr, nullptr, nullptr, nullptr, &magId,
                       nullptr, 1);
    }
    if (magId != 0) {
        Post(REQ_READ_MAG, magId, 0, PRIO_NORMAL);
    }
    // The copy stays valid if m_entries is refilled while the reading screen opens.
    const std::u16string path = entry->fullPath;
    KJGStatus::GetInst()->GotoMag(path.c_str(), 1, 0, 0, kReadingScreen);
    return true;
}

// True means that a row was selected, not that the request was queued. The row stays in the list
// until FindDownLoadMagUI fills it again.
bool KJFoundPanel::DeleteSelected() {
    const Entry* entry = Selected();
    if (entry == nullptr) {
        return false;
    }
    // Issue id 0: the request removes this file, not every copy of its issue nor its download.
    Post(REQ_DELETE_MAG, 0, reinterpret_cast<intptr_t>(entry->fullPath.c_str()), PRIO_FIRST);
    return true;
}
