#include "screens/main/KJMain.h"

#include "core/KJGStatus.h"
#include "core/KJMainRes.h"
#include "core/KJProcessValues.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"

namespace {
constexpr uint32_t kRightArrowImage = 102;
constexpr uint32_t kLeftArrowImage = 103;
constexpr _zTSIZE kArrowSize{10, 34};

UIButton* NewArrow(uint32_t id, uint32_t image) {
    KJResImage* picture = KJGStatus::GetInst()->GetMainRes()->GetImage(image);
    return new UIButton(id, kArrowSize, 1, picture, nullptr, nullptr, nullptr);
}
} // namespace

KJMain::KJMain(int32_t flag) {
    KJGStatus* status = KJGStatus::GetInst();
    status->SetModal(0);
    KJTulVe::GetInst()->SetSysMSGHandle(this);

    UIBoard* root = UIBoard::GetGlobalBoard();
    m_rightArrow = NewArrow(kRightArrowId, kRightArrowImage);
    m_leftArrow = NewArrow(kLeftArrowId, kLeftArrowImage);
    root->AddUI({230, 0}, m_rightArrow, 0, 1);
    root->AddUI({0, 0}, m_leftArrow, 0, 1);

    KJStats* stats = status->GetStats();
    if (stats->GetLastTopIdx() == TAB_BOOKCASE) {
        stats->SetLastTopIdx(TAB_BOOKCASE);
        SetDownNow(1);
    }
    root->SetUserMsgHandle(this);
    if (flag == 0) {
        status->GotoReg(1, 0);
    }
    root->RePaint();
}

// The root board was emptied by the switch that left this screen.
KJMain::~KJMain() {
    delete m_rightArrow;
    delete m_leftArrow;
}

// The clocks live in the soft-key bar and the section boards, which this screen does not hold.
void KJMain::SetTime(_zTMSG /*clock*/) {}

void KJMain::SetMenuVisiable(int visible) {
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
