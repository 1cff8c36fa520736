// The demo's issues as tests put them on a card and compare them with the builder's files. Test
// thread.
#pragma once

#include "core/KJLoadList.h"

#include <algorithm>
#include <cstdint>
#include <string>

constexpr uint32_t kHearthIssue = 30201;
constexpr uint32_t kHearthTitle = 302;
constexpr char kHearthFile[] = "Hearth2026-11, 1.tpub";

// The download-list record of Hearth's first issue, read once and whole.
inline _MAG_LOAD_LIST KJHearthRecord() {
    _MAG_LOAD_LIST r{};
    r.magId = kHearthIssue;
    r.titleId = kHearthTitle;
    const std::u16string title = u"Hearth";
    const std::u16string issue = u"2026-11, 1";
    std::copy(title.begin(), title.end(), r.title);
    std::copy(issue.begin(), issue.end(), r.issue);
    r.pagesLoaded = 6;
    r.pagesTotal = 6;
    r.sizeKB = 1536;
    r.missionKind = 1;
    r.readMark = 1;
    r.complete = 1;
    return r;
}
