/*
 * Shows the stored system-message list as rows of titles and passes the chosen message's file name
 * on. RequestList merely queues the download; AddNews is what reads the stored file, so a finished
 * download shows nothing until AddNews runs again. The list control is built on the first AddNews
 * and refilled afterwards, while the parsed document stays in m_doc so that OpenSelected can turn
 * a row number back into a message.
 */
#include "screens/content/KJNewsPanel.h"

#include "core/INetEntry.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJQueue.h"
#include "core/KJTulVe.h"
#include "core/KJxml.h"
#include "net/KJListCache.h"
#include "net/KJNetDef.h"
#include "screens/main/KJNavID.h"
#include "ui/UIBoard.h"
#include "ui/UIList.h"


namespace {
constexpr char kListRequest[] = "MSGLIST";
constexpr _zTPOINT kListAt{70, 10};
constexpr _zTSIZE kListSize{145, 220};
constexpr _zTSIZE kScrollSize{12, 262};
constexpr _zTFONT kFont{12, {65, 80, 123, 0}};
constexpr _zTFONT kFocusFont{12, {255, 255, 255, 0}};
constexpr _zTCOLOR kSelectFocused{32, 173, 229, 0};
constexpr _zTCOLOR kSelectUnfocused{204, 204, 204, 0};
} // namespace

KJNewsPanel::KJNewsPanel(UIBoard* board, std::function<void()> addStatic)
    : m_board(board), m_addStatic(std::move(addStatic)), m_pager(board, kScrollId, kScrollSize) {}

// Defined here because the header just forward-declares KJxml and UIList, and unique_ptr needs the
// complete types to delete them.
KJNewsPanel::~KJNewsPanel() = default;

uint32_t KJNewsPanel::RequestList() {
    INetEntry* net = INetEntry::Installed();
    if (net == nullptr) {
        return 0;
    }
    // The request kind travels in the upper 16 bits of the second parameter. The name is passed as
    // a pointer, which stays valid in the queue because kListRequest is static.
    return net->PostMsg(REQ_XML_FILE, reinterpret_cast<uintptr_t>(kListRequest),
                        static_cast<intptr_t>(XMLREQ_MSGLIST << 16), PRIO_LOW);
}

void KJNewsPanel::MakeList() {
    m_list = std::make_unique<UIList>(kListId, kListSize, _zTSIZE{0, 0}, 0);
    m_list->SetFont(kFont);
    m_list->SetFocusTextColor(kFocusFont);
    m_list->SetSelectColor(kSelectFocused, kSelectUnfocused);
    int32_t textWidth = kListSize.w;
    int32_t noteWidth = kListSize.w;
    m_list->SetTextWidth(textWidth, noteWidth);
    m_board->AddUI(kListAt, m_list.get(), 0, 1);
    if (m_addStatic) {
        m_addStatic();
    }
}

void KJNewsPanel::AddNews() {
    // Dropped before the path is looked up, so a failed lookup leaves no document and the panel
    // goes to its empty state instead of showing old rows.
    m_doc.reset();
    kjchar path[KJPath::kFullUnits] = {};
    if (KJListCache::FeedPath(kListRequest, XMLREQ_MSGLIST, path, 0) == 1) {
        m_doc = std::make_unique<KJxml>(path, XMLKIND_CHANNEL);
    }
    if (m_list == nullptr) {
        MakeList();
    } else {
        KJPanelClear(m_list.get());
    }
    const int32_t n = m_doc != nullptr ? m_doc->GetNetChannel(0) : 0;
    if (n == 0) {
        KJPanelShow(m_list.get(), false);
        m_pager.Hide();
        m_board->RePaintThis();
        return;
    }
    // Zero from IsDisable means disabled: SetDisable(1) enables a control, as KJPanelShow does.
    if (m_list->IsDisable() == 0) {
        KJPanelShow(m_list.get(), true);
    }
    for (uint16_t i = 0; i < n; ++i) {
        // A missing title still gets a row, since OpenSelected uses the row number as the
        // document's index.
        const kjchar* title = m_doc->GetNetChannelTitle(0, i);
        m_list->Add(title != nullptr ? title : u"", nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr);
    }
    KJPanelFirstRow(m_list.get());
    m_pager.Show(n);
    m_list->RePaintThis();
}

void KJNewsPanel::SetNewsDisable() {
    if (m_list != nullptr) {
        KJPanelShow(m_list.get(), false);
    }
    m_pager.Hide();
}

int16_t KJNewsPanel::GetRightSel() const { return m_list != nullptr ? m_list->GetIndex() : -1; }

void KJNewsPanel::OpenSelected(SysMSGInterface* mainScreen) {
    // The row is -1 without a list, and it is checked against the document's count before use.
    const int16_t row = GetRightSel();
    if (m_doc == nullptr || row < 0 || row >= m_doc->GetNetChannel(0)) {
        return;
    }
    // The name becomes a file name in the message folder: one that could leave it opens nothing.
    if (!KJBookcaseMessageName(m_doc->GetNetChannelUrl(0, static_cast<uint16_t>(row)),
                               m_xmlName)) {
        return;
    }
    KJTulVe::GetInst()->SetSysMSGHandle(mainScreen);
    PostMSG(NAV_OPEN_SYSTEM_MESSAGE, 0, 0);
}

void KJNewsPanel::ScrollTo(int16_t value) { m_pager.ScrollTo(m_list.get(), value); }

void KJNewsPanel::FollowSelection() { m_pager.FollowSelection(m_list.get()); }
