#include "core/KJStats.h"


void KJStats::SetTopStats(char tab, _zStatsIdx pos) {
    if (IsTab(tab)) {
        m_tabs[static_cast<int>(tab)] = pos;
    }
}

void KJStats::GetTopStats(char tab, _zStatsIdx& pos) const {
    if (IsTab(tab)) {
        pos = m_tabs[static_cast<int>(tab)];
    }
}

void KJStats::SetMagPos(const kjchar* name, uint16_t page) {
    int n = 0;
    for (; name != nullptr && n < kMagNameUnits - 1 && name[n] != 0; ++n) {
        m_magName[n] = name[n];
    }
    m_magName[n] = 0;
    m_magPage = page;
}
