#include "screens/main/KJMain.h"

#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJGskin.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJProcessValues.h"
#include "core/KJScreenImage.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "screens/main/MainTop.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIStatic.h"

namespace {
constexpr uint32_t kRightArrowImage = 102;
constexpr uint32_t kLeftArrowImage = 103;
constexpr _zTSIZE kArrowSize{10, 34};
constexpr _zTSIZE kBackSize{240, 299};
// Skin rectangles and colours of view 0: the right side and the left list's area.
constexpr uint32_t kRightRect = 2;
constexpr uint32_t kLeftRect = 3;
constexpr uint32_t kRightColor = 4;
constexpr uint32_t kLeftColor = 6;
// The divider between the section boards' left list and right side.
constexpr _zTCOLOR kDividerDark{56, 54, 55, 0};
constexpr _zTCOLOR kDividerLight{203, 203, 203, 0};

UIButton* NewArrow(uint32_t id, uint32_t image) {
    KJResImage* picture = KJGStatus::GetInst()->GetMainRes()->GetImage(image);
    return new UIButton(id, kArrowSize, 1, picture, nullptr, nullptr, nullptr);
}

bool Empty(const _zTRECT& r) { return r.w == 0 || r.h == 0; }

// r cut to clip when there is a clip; empty when they do not meet.
_zTRECT Clipped(const _zTRECT& r, const _zTRECT* clip) {
    return clip == nullptr ? r : CutRect(r, *clip);
}
} // namespace

KJMain::KJMain(int32_t flag) {
    KJGStatus* status = KJGStatus::GetInst();
    status->SetModal(0);
    UIBoard* root = UIBoard::GetGlobalBoard();
    m_mainStatic = new UIStatic(this, kBackId, kBackSize);
    root->AddUI({0, 0}, m_mainStatic, 1, 1);
    m_mainStatic->SetDisable(0);
    KJTulVe::GetInst()->SetSysMSGHandle(this);

    m_rightArrow = NewArrow(kRightArrowId, kRightArrowImage);
    m_leftArrow = NewArrow(kLeftArrowId, kLeftArrowImage);
    root->AddUI({230, 0}, m_rightArrow, 0, 1);
    root->AddUI({0, 0}, m_leftArrow, 0, 1);

    m_tabBar = new MainTop();
    m_tabBar->SetNextKey(static_cast<int16_t>(KEY_DOWN));
    _zTPOINT barAt = status->GetGskin()->GetPoint(0);
    root->AddUI({barAt.x + 10, barAt.y}, m_tabBar, 0, 1);

    KJStats* stats = status->GetStats();
    uint8_t tab = stats->GetLastTopIdx();
    if (tab == TAB_BOOKCASE) {
        stats->SetLastTopIdx(TAB_BOOKCASE);
        SetDownNow(1);
    } else if (tab <= TAB_INTERNET) {
        m_tabBar->SetCurUI(static_cast<int16_t>(tab));
    }
    root->SetFocusToUI(m_tabBar, 1);
    root->SetUserMsgHandle(this);
    if (flag == 0) {
        status->GotoReg(1, 0);
    }
    root->RePaint();
}

// The root board was emptied by the switch that left this screen.
KJMain::~KJMain() {
    delete m_tabBar;
    delete m_mainStatic;
    delete m_rightArrow;
    delete m_leftArrow;
}

// The clocks live in the soft-key bar and the section boards, which this screen does not hold.
void KJMain::SetTime(_zTMSG /*clock*/) {}

void KJMain::SetMenuVisiable(int visible) {
    m_tabBar->SetVisible(visible, 1);
    m_rightArrow->SetVisible(visible, 1);
    m_leftArrow->SetVisible(visible, 1);
}

// The tip is shown by the content board and the bookcase, which this screen does not hold.
void KJMain::LoadMagFailedTiShi() {}

// The soft-key bar shows the offline state; this screen does not hold one.
void KJMain::SetXiaXin() {}

int KJMain::OnUserMSGHandle(_zTMSG /*msg*/) {
    return 1;
}

int KJMain::OnSysMSGHandle(_zTMSG /*msg*/) {
    return 1;
}

void KJMain::StaticShow(KJScreenImage* img, _zTPOINT /*origin*/) {
    if (KJGStatus::GetInst()->GetModal() == 0 && m_viewState == MAINSTATE_TABS) {
        ShowTabsBack(img, nullptr);
    }
}

void KJMain::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    if (KJGStatus::GetInst()->GetModal() == 0 && m_viewState == MAINSTATE_TABS) {
        _zTRECT screenClip = KJRectAdd(clip, origin);
        ShowTabsBack(img, &screenClip);
    }
}

void KJMain::ShowTabsBack(KJScreenImage* img, const _zTRECT* clip) {
    const KJGskin* skin = KJGStatus::GetInst()->GetGskin();
    _zTRECT right = Clipped(skin->GetRect(kRightRect), clip);
    if (!Empty(right)) {
        img->FillRect(&right, skin->GetColor(kRightColor));
    }
    img->line({63, 34}, {63, 296}, kDividerDark);
    img->line({64, 34}, {64, 296}, kDividerLight);
    _zTRECT left = Clipped(skin->GetRect(kLeftRect), clip);
    if (!Empty(left)) {
        img->FillRect(&left, skin->GetColor(kLeftColor));
    }
}
