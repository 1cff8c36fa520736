/*
 * Swaps the strip's clock for the flash control at Start and back at Stop, with m_running turning
 * a repeated Stop into a no-op.
 */
#include "screens/content/KJFeedBusy.h"

#include "core/KJGStatus.h"
#include "ui/BottomTimer.h"
#include "ui/UIBoard.h"
#include "ui/UIFlash.h"

namespace {
constexpr _zTPOINT kFlashAt{64, 298};
constexpr int16_t kWaitText = 118;
constexpr int32_t kFlashInterval = 500;
} // namespace

KJFeedBusy::~KJFeedBusy() { delete m_flash; }

void KJFeedBusy::Start(const kjchar* text) {
    Stop();
    m_clock->HideTime();
    m_running = true;
    if (m_flash == nullptr) {
        m_flash = new UIFlash(FLASH_SMALL, kFlashInterval);
    } else {
        // Stop leaves the control on the board, so a restart takes it off before it is added again
        // below; otherwise it would be added twice.
        m_board->RemoveUI(m_flash, 0, 0);
    }
    m_flash->ChangText(text != nullptr ? text : KJGStatus::GetInst()->GetText(kWaitText));
    m_flash->SetDisable(0);
    m_board->AddUI(kFlashAt, m_flash, 0, 1);
    m_flash->Start();
}

void KJFeedBusy::Stop() {
    if (!m_running) {
        return;
    }
    m_flash->Stop();
    m_running = false;
    m_clock->ShowTime();
}

void KJFeedBusy::Step() {
    if (m_flash != nullptr) {
        m_flash->Run();
    }
}
