// The navigation memory: the main screen's current tab and one saved list position per tab, with
// which the main screen and the content board come back where the user left them. Kept in memory
// for the run only. Owned by the global state; dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

enum : uint8_t { TAB_BOOKCASE = 0, TAB_MAGAZINE = 1, TAB_NEWSPAPER = 2, TAB_BOOK = 3, TAB_INTERNET = 4 };

// One saved list position.
struct _zStatsIdx {
    uint8_t left;  // left-list index
    uint8_t right; // right-list index
    uint8_t first; // first shown index
    uint32_t magId; // selected magazine
};

class KJStats {
public:
    static constexpr int kTabs = 5;
    static constexpr int kMagNameUnits = 80;

    void SetLastTopIdx(char tab) { m_lastTop = static_cast<uint8_t>(tab); }
    uint8_t GetLastTopIdx() const { return m_lastTop; }
    // Tabs 0 to 4; any other tab is ignored (the position is left as it is).
    void SetTopStats(char tab, _zStatsIdx pos);
    void GetTopStats(char tab, _zStatsIdx& pos) const;

    void SetLastManagIdx(uint8_t i) { m_lastManag = i; }
    uint8_t GetLastManagIdx() const { return m_lastManag; }

    // A remembered magazine and page; the name is cut to fit.
    void SetMagPos(const kjchar* name, uint16_t page);
    const kjchar* GetMagFileName() const { return m_magName; }
    uint16_t GetMagPageIndex() const { return m_magPage; }

private:
    static bool IsTab(char tab) { return tab >= 0 && tab < kTabs; }

    uint8_t m_lastTop = 0;
    _zStatsIdx m_tabs[kTabs] = {};
    uint8_t m_lastManag = 0xFF;
    kjchar m_magName[kMagNameUnits] = {};
    uint16_t m_magPage = 0;
};
