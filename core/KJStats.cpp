/*
 * Range-checked access to the per-tab list positions, and storage of a magazine name with its
 * page; nothing here takes a lock.
 */
#include "core/KJStats.h"

#include "core/kjstr.h"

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
    m_magName[0] = 0;
    kjstrcpy(m_magName, name, kMagNameUnits);
    m_magPage = page;
}
