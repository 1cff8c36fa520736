// The root board for one scope: it draws on the test's surface and its flushes are recorded; when
// the scope ends it is emptied, loses its handler and goes back to the off-screen surface. The
// global state gets the 240 x 320 screen area first when it has none yet.
#pragma once

#include "tests/support/KJRecordingFlushSink.h"

#include "core/KJTypes.h"

#include <cstddef>
#include <vector>

class KJScreenImage;
class UIBoard;

class KJRootBoardScope {
public:
    explicit KJRootBoardScope(KJScreenImage* surface);
    ~KJRootBoardScope();
    KJRootBoardScope(const KJRootBoardScope&) = delete;
    KJRootBoardScope& operator=(const KJRootBoardScope&) = delete;

    UIBoard* Root() const { return m_root; }
    // The rectangles flushed since the last call.
    std::vector<_zTRECT> TakeFlushes();

private:
    UIBoard* m_root;
    KJRecordingFlushSink m_flushes;
    size_t m_taken = 0;
};
