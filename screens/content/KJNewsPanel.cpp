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
#include "ui/UIScrollBar.h"

#include <algorithm>

namespace {
constexpr char kListRequest[] = "MSGLIST";
constexpr _zTPOINT kListAt{70, 10};
constexpr _zTSIZE kListSize{145, 220};
constexpr _zTPOINT kScrollAt{227, 0};
constexpr _zTSIZE kScrollSize{12, 262};
constexpr _zTFONT kFont{12, {65, 80, 123, 0}};
constexpr _zTFONT kFocusFont{12, {255, 255, 255, 0}};
constexpr _zTCOLOR kSelectFocused{32, 173, 229, 0};
constexpr _zTCOLOR kSelectUnfocused{204, 204, 204, 0};

void Show(UIBase* control, bool show) {
    control->SetDisable(show ? 1 : 0);
    control->SetVisible(show ? 1 : 0, 1);
}

void DeleteRows(UIList* list) {
    for (int16_t i = static_cast<int16_t>(list->GetListCount() - 1); i >= 0; --i) {
        list->Delete(i);
    }
}
} // namespace

KJNewsPanel::KJNewsPanel(UIBoard* board, std::function<void()> addStatic)
    : m_board(board), m_addStatic(std::move(addStatic)) {}

KJNewsPanel::~KJNewsPanel() = default;

uint32_t KJNewsPanel::RequestList() {
    INetEntry* net = INetEntry::Installed();
    if (net == nullptr) {
        return 0;
    }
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
    m_doc.reset();
    kjchar path[KJPath::kFullUnits] = {};
    if (KJListCache::FeedPath(kListRequest, XMLREQ_MSGLIST, path, 0) == 1) {
        m_doc = std::make_unique<KJxml>(path, XMLKIND_CHANNEL);
    }
    if (m_list == nullptr) {
        MakeList();
    } else {
        DeleteRows(m_list.get());
    }
    const int32_t n = m_doc != nullptr ? m_doc->GetNetChannel(0) : 0;
    if (n == 0) {
        Show(m_list.get(), false);
        if (m_scroll != nullptr) {
            Show(m_scroll.get(), false);
        }
        m_board->RePaintThis();
        return;
    }
    if (m_list->IsDisable() == 0) {
        Show(m_list.get(), true);
    }
    for (uint16_t i = 0; i < n; ++i) {
        const kjchar* title = m_doc->GetNetChannelTitle(0, i);
        m_list->Add(title != nullptr ? title : u"", nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr);
    }
    m_list->SetPageIndex(0, 0);
    m_list->SetPage(0);
    m_list->SetIndex(0, 0);
    ShowScroll((n + kRowsPerPage - 1) / kRowsPerPage);
    m_list->RePaintThis();
}

void KJNewsPanel::ShowScroll(int32_t pages) {
    if (pages < 2) {
        if (m_scroll != nullptr) {
            Show(m_scroll.get(), false);
        }
        return;
    }
    if (m_scroll == nullptr) {
        m_scroll = std::make_unique<UIScrollBar>(kScrollId, 1, 1);
        m_scroll->Resize(&kScrollSize);
        m_scroll->setLineStep(1);
        m_scroll->setPageStep(1);
        m_scroll->RegistView(m_board);
        m_board->AddUI(kScrollAt, m_scroll.get(), 0, 1);
    }
    m_page = 1;
    m_scroll->setRang(1, static_cast<int16_t>(pages));
    m_scroll->setValure(1);
    Show(m_scroll.get(), true);
}

void KJNewsPanel::SetNewsDisable() {
    if (m_list != nullptr) {
        Show(m_list.get(), false);
    }
    if (m_scroll != nullptr) {
        Show(m_scroll.get(), false);
    }
}

int16_t KJNewsPanel::GetRightSel() const { return m_list != nullptr ? m_list->GetIndex() : -1; }

void KJNewsPanel::OpenSelected(SysMSGInterface* mainScreen) {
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

void KJNewsPanel::ScrollTo(int16_t value) {
    if (m_list == nullptr || m_scroll == nullptr || value == m_page || value < 1) {
        return;
    }
    const auto first = static_cast<int16_t>((value - 1) * kRowsPerPage);
    if (first >= m_list->GetListCount()) {
        return;
    }
    m_page = value;
    m_list->SetPageIndex(first, 0);
    m_list->SetPage(static_cast<int16_t>(value - 1));
    m_list->SetIndex(first, 0);
    m_list->RePaintThis();
}

void KJNewsPanel::FollowSelection() {
    if (m_list == nullptr || m_scroll == nullptr || m_scroll->IsVisible() == 0) {
        return;
    }
    const auto page = static_cast<int16_t>(std::max<int16_t>(m_list->GetIndex(), 0) / kRowsPerPage + 1);
    if (page != m_page) {
        m_page = page;
        m_scroll->setValure(page);
        m_scroll->RePaintThis();
    }
}
