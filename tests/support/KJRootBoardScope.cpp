/*
 * Lends the shared root board a test's surface and a recording flush sink, and undoes both in the
 * destructor. The surface is borrowed, so it must outlive the scope.
 */
#include "tests/support/KJRootBoardScope.h"

#include "core/KJGStatus.h"
#include "core/KJScreenImage.h"
#include "ui/UIBoard.h"

KJRootBoardScope::KJRootBoardScope(KJScreenImage* surface) {
    uint16_t w = 0;
    uint16_t h = 0;
    KJGStatus::GetInst()->GetScrArea(w, h);
    if (w == 0 || h == 0) {
        KJGStatus::GetInst()->SetScrArea(240, 320);
    }
    m_root = UIBoard::GetGlobalBoard();
    m_root->RemoveAllUI();
    m_root->SetOffImage(surface);
    KJFlushSink::Install(&m_flushes);
}

KJRootBoardScope::~KJRootBoardScope() {
    // The sink goes first, so that clearing the board cannot record into m_flushes.
    KJFlushSink::Install(nullptr);
    m_root->RemoveAllUI();
    m_root->SetUserMsgHandle(nullptr);
    m_root->SetOffImage(KJScreenImage::GetOffImage());
}

std::vector<_zTRECT> KJRootBoardScope::TakeFlushes() {
    std::vector<_zTRECT> all = m_flushes.Rects();
    // With five rectangles recorded and m_taken at 3, this copies the last two.
    std::vector<_zTRECT> fresh(all.begin() + static_cast<std::ptrdiff_t>(m_taken), all.end());
    m_taken = all.size();
    return fresh;
}
