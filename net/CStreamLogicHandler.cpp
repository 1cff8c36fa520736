/*
 * Drives a single download task, held in m_issue and m_mode, as a chain of posted messages: a step
 * posts its request, and the answer comes back through ProcessMessage to choose the next step. A
 * new issue goes through cover, session, page index and pages; a file that already holds some of
 * these enters the chain further on. One page is outstanding at a time, and its arrival is noted
 * in the page list before the next one is picked. Answers can outlive their task, so they are
 * compared with m_issue, and pages also with m_requested, before they move the task on. The common
 * handler's pointer has to be set first, since starts are ignored without it.
 */
#include "net/CStreamLogicHandler.h"

#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJMsgID.h"
#include "core/KJPageList.h"
#include "core/KJProcessValues.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/ICommonLogicHandler.h"
#include "net/IThreadTranslate.h"
#include "net/KJMagFiles.h"
#include "net/KJNetDef.h"

#include <algorithm>

namespace {

constexpr uint8_t kListDownloads = 1;
// Values of a download record's readMark: 1 is set by reading, 2 by a background download.
// UpdateRecord decides which of them may replace the other.
constexpr uint8_t kReadMark = 1;
constexpr uint8_t kLoadedInBackground = 2;

// Both codes mean that PushFailed asks for a new session and keeps the task, instead of ending it.
bool SessionLost(uint32_t err) {
    return err == NETERR_SESSION_LOST_9 || err == NETERR_SESSION_LOST_17;
}

KJGStatus* Pages() { return KJGStatus::GetInst(); }

// Entry page (from 1) of the issue's page list, which becomes the cached list.
bool Entry(uint32_t issue, uint16_t page, KJPageEntry& out) {
    // Pages count from 1 but list entries from 0. Page 0 is refused here because page - 1 would
    // otherwise become index 65535.
    if (page == 0 || Pages()->ReadDownPageList(issue, nullptr, 0) < page) {
        return false;
    }
    return Pages()->GetDPageListValue(static_cast<uint16_t>(page - 1), out, nullptr) != 0;
}

} // namespace

// m_common stays null until PutCommonLogicHandlerPointer is called. Methods that use it without a
// test rely on a task having been started, which the start methods refuse while it is null.
CStreamLogicHandler::CStreamLogicHandler(IThreadTranslate* translate, KJMagFiles* files)
    : m_translate(translate), m_files(files) {}

void CStreamLogicHandler::Post(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) {
    m_translate->PostMsg(id, p1, p2, priority);
}

void CStreamLogicHandler::ToScreens(uint32_t id, uintptr_t p1, intptr_t p2) {
    m_translate->PostMessageToUI(id, p1, p2);
}

// Returns 1 for a message id handled here, even when the request was ignored or failed, and 0 for
// a null message or a foreign id. Failures reach the screens as messages, not through this result.
uint32_t CStreamLogicHandler::ProcessMessage(_zTMSG* msg) {
    if (msg == nullptr) {
        return 0;
    }
    // The meaning of the two words depends on the direction: requests carry the issue in p1, while
    // protocol answers carry the result or page number in p1 and the issue in p2.
    const uint32_t p1 = KJWord32(msg->p1);
    const uint32_t p2 = KJWord32(static_cast<uintptr_t>(msg->p2));
    switch (msg->id) {
    case REQ_COVER:
        Post(PREQ_GET_COVER, p1, 0, PRIO_NORMAL);
        return 1;
    case REQ_READ_MAG:
        return LoadMagazineFront(p1, p2);
    case REQ_LOAD_BACK:
        return LoadMagazineBack(p1, p2);
    case REQ_BACK_SWITCH:
        if (p2 != 0) {
            StartMagazineBack(p1);
        } else {
            StopMagazineBack(p1);
        }
        return 1;
    case REQ_STOP_FRONT:
        StopMagazineFront();
        return 1;
    case REQ_INDIVIDUATION:
        return GetIndividuation(p1);
    case PREQ_BEGIN_PAGES:
        BeginRequestMagazinePage(p1);
        return 1;
    case PREQ_SET_HOT_PAGE:
        SetHotMagazinePage(static_cast<uint16_t>(p2));
        return 1;
    case PANS_COVER:
        GetMagCoverAck(p1, p2);
        return 1;
    case PANS_MAG_INFO:
        ClientRequestMagineInfoAck(p1, p2);
        return 1;
    case PANS_MAGAZINE:
        ClientPushMagazineAck(p1, p2);
        return 1;
    case PANS_SESSION:
        ApplySessionAck(p1, p2);
        return 1;
    case PANS_PAGE_INDEX:
        ReplacePageIndexAck(p1, p2);
        return 1;
    default:
        return 0;
    }
}

// ---- starting and stopping -------------------------------------------------------------------

void CStreamLogicHandler::StartTask(uint32_t issue, uint32_t parameter, uint8_t mode) {
    m_issue = issue;
    // The customisation screen has no parameter of its own, so a value passed with that mode is
    // dropped.
    m_parameter = mode == STREAMMODE_CUSTOMIZE ? 0 : parameter;
    m_mode = mode;
    m_retries = 0;
    Pages()->ModifyPageListMSG(0, 0);
    // The file's state selects the entry point into the chain, and ApplySessionAck and
    // BeginRequestMagazinePage read it again later to skip what the file already holds.
    m_fileState = m_files->AnalyseMagFile(issue, 1);
    if (m_fileState == MAGFILE_COMPLETE) {
        m_common->SetMagLoaded(issue, 1);
        if (mode == STREAMMODE_READ) {
            ToScreens(ANS_FRONT_DONE, issue, 0);
        } else if (mode == STREAMMODE_BACK) {
            m_common->SetMagReaded(issue, kReadMark);
            ToScreens(ANS_BACK_DONE, issue, 0);
        } else {
            ToScreens(ANS_INDIVIDUATION, issue, 0);
        }
        return;
    }
    // Without a file the cover comes first; GetMagCoverAck then asks for the session, so it must
    // not be requested here as well.
    if (m_fileState == MAGFILE_NONE) {
        Post(PREQ_GET_COVER, issue, 0, PRIO_FIRST);
    } else if (m_files->GetMagSessionID(issue) != 0) {
        // A session id is already held for this issue, so a successful answer is posted to this
        // handler itself and the server is not asked. Any result other than KJ_WORD_FAILED counts
        // as success.
        Post(PANS_SESSION, 1, static_cast<intptr_t>(issue), PRIO_FIRST);
    } else {
        Post(PREQ_APPLY_SESSION, issue, static_cast<intptr_t>(m_parameter), PRIO_FIRST);
    }
}

uint32_t CStreamLogicHandler::LoadMagazineFront(uint32_t issue, uint32_t parameter) {
    // Reading takes precedence: it replaces a running background or customisation task. Only a
    // repeated request for the issue already being read is ignored, which keeps its progress and
    // hot page.
    if (issue == 0 || m_common == nullptr || (m_mode == STREAMMODE_READ && m_issue == issue)) {
        return 1;
    }
    m_hotPage = 0;
    StartTask(issue, parameter, STREAMMODE_READ);
    return 1;
}

uint32_t CStreamLogicHandler::LoadMagazineBack(uint32_t issue, uint32_t parameter) {
    // A background start gives way to reading of any issue, and does not restart an issue that is
    // already the task in another mode.
    if (issue == 0 || m_common == nullptr || m_issue == issue || m_mode == STREAMMODE_READ) {
        return 1;
    }
    StartTask(issue, parameter, STREAMMODE_BACK);
    return 1;
}

uint32_t CStreamLogicHandler::GetIndividuation(uint32_t issue) {
    if (issue == 0 || m_common == nullptr ||
        (m_mode == STREAMMODE_CUSTOMIZE && m_issue == issue)) {
        return 1;
    }
    StartTask(issue, 0, STREAMMODE_CUSTOMIZE);
    return 1;
}

void CStreamLogicHandler::StopMagazineFront() {
    // Background and customisation tasks are left alone. The file is not closed here, and a page
    // still on its way finds the mode idle and is dropped.
    if (m_mode != STREAMMODE_READ) {
        return;
    }
    m_mode = STREAMMODE_IDLE;
    m_issue = 0;
    m_parameter = 0;
    m_hotPage = 0;
}

void CStreamLogicHandler::StartMagazineBack(uint32_t issue) {
    // The pause has to be lifted before pages arrive, since PushDownload drops the task after a
    // page while it is set. The start itself goes through the queue at background priority, so
    // LoadMagazineBack can still refuse it.
    m_pause = 0;
    Post(REQ_LOAD_BACK, issue, 0, PRIO_BACKGROUND);
}

void CStreamLogicHandler::StopMagazineBack(uint32_t issue) {
    m_pause = 1;
    // Clears the task only if it is this issue's, and keeps the file in the open-file table.
    ClearOldTask(issue, 0);
}

void CStreamLogicHandler::ClearOldTask(uint32_t issue, uint8_t close) {
    if (m_mode == STREAMMODE_IDLE) {
        return;
    }
    // The file is closed even when the issue is not the current task's. That is how late answers
    // for a replaced issue release their file without disturbing the running task. While idle,
    // nothing is closed.
    if (close != 0) {
        m_files->CloseMagFile(issue);
    }
    if (issue == m_issue) {
        m_fileState = 0;
        m_issue = 0;
        m_parameter = 0;
        m_mode = STREAMMODE_IDLE;
        m_retries = 0;
    }
}

// ---- bounded retries -------------------------------------------------------------------------

void CStreamLogicHandler::FailTask(uint32_t issue, uint32_t err) {
    // The mode must be read before ClearOldTask, which resets it to idle.
    if (m_mode == STREAMMODE_READ) {
        ToScreens(ANS_READ_FAILED, issue, 0);
    } else if (m_mode == STREAMMODE_CUSTOMIZE) {
        ToScreens(ANS_ERROR, err, REQ_INDIVIDUATION);
    }
    ClearOldTask(issue, 1);
}

bool CStreamLogicHandler::MayRetry(uint32_t issue) {
    // The count is shared by the session, index, info and lost-session steps, and goes back to 0
    // at a start or when an expected page arrives. With kMaxRetries at 3, three failures in a row
    // raise it from 0 to 3 and are repeated; the fourth ends the task.
    if (m_retries < kMaxRetries) {
        ++m_retries;
        return true;
    }
    FailTask(issue, GetNetError());
    return false;
}

// ---- cover, session and index ----------------------------------------------------------------

void CStreamLogicHandler::GetMagCoverAck(uint32_t result, uint32_t issue) {
    if (m_common == nullptr) {
        return;
    }
    // Covers are also requested on their own through REQ_COVER, so the issue may have no task at
    // all. The screen then gets the error for the cover request rather than for reading.
    if (result == KJ_WORD_FAILED) {
        if (m_mode == STREAMMODE_READ && issue == m_issue) {
            ToScreens(ANS_ERROR, 0, REQ_READ_MAG);
            ClearOldTask(issue, 1);
            return;
        }
        ToScreens(ANS_ERROR, static_cast<uintptr_t>(GetNetError()), REQ_COVER);
        // Left set, the task would keep this issue from ever starting again.
        if (issue == m_issue) {
            ClearOldTask(issue, 1);
        }
        return;
    }
    ToScreens(ANS_COVER, issue, 0);
    m_common->AddMagToLoadingList(issue, LOADKIND_READ);
    // A cover fetched on its own ends here; only the task's own cover leads on to a session.
    if (issue != m_issue || m_mode == STREAMMODE_IDLE) {
        return;
    }
    m_fileState = MAGFILE_COVER_ONLY;
    if (m_mode == STREAMMODE_READ) {
        ToScreens(ANS_FRONT_PROGRESS, issue, 1);
    } else if (m_mode == STREAMMODE_BACK) {
        ToScreens(ANS_BACK_PROGRESS, issue, 1);
    }
    Post(PREQ_APPLY_SESSION, issue, static_cast<intptr_t>(m_parameter), PRIO_FIRST);
}

void CStreamLogicHandler::ApplySessionAck(uint32_t result, uint32_t issue) {
    if (m_common == nullptr) {
        return;
    }
    // The task moved on while the session was being requested. This closes the old issue's file
    // and leaves the current task as it is.
    if (issue != m_issue) {
        ClearOldTask(issue, 1);
        return;
    }
    if (m_mode == STREAMMODE_IDLE) {
        return;
    }
    if (result == KJ_WORD_FAILED) {
        // A background download is not repeated at this step; it gives up quietly at the first
        // refusal, while reading and customisation try again.
        if (m_mode == STREAMMODE_BACK) {
            ClearOldTask(issue, 1);
        } else if (MayRetry(issue)) {
            Post(PREQ_APPLY_SESSION, issue, 0, PRIO_FIRST);
        }
        return;
    }
    // The file must exist before the head, index or pages can be written into it.
    if (m_files->CreateMagFile(issue) == 0) {
        ToScreens(ANS_ERROR, static_cast<uintptr_t>(GetNetError()), REQ_READ_MAG);
        ClearOldTask(issue, 1);
        return;
    }
    if (m_mode == STREAMMODE_ADVERT) {
        return;
    }
    m_common->AddMagToLoadingList(issue, LOADKIND_READ);
    // Head and index are already in the file, so the chain goes straight to the pages. A session
    // renewed in the middle of a download takes this path too, because BeginRequestMagazinePage
    // has moved the state to MAGFILE_PARTIAL.
    if (m_fileState == MAGFILE_NO_CATALOG || m_fileState == MAGFILE_PARTIAL) {
        Post(PREQ_BEGIN_PAGES, issue, 0, PRIO_FIRST);
        return;
    }
    if (m_files->AddMagHead(issue) == 0) {
        ToScreens(ANS_ERROR, static_cast<uintptr_t>(GetNetError()), REQ_READ_MAG);
        ClearOldTask(issue, 1);
        return;
    }
    Post(PREQ_GET_PAGE_INDEX, issue, 0, PRIO_FIRST);
}

void CStreamLogicHandler::ReplacePageIndexAck(uint32_t result, uint32_t issue) {
    if (issue != m_issue || m_mode == STREAMMODE_IDLE) {
        return;
    }
    if (result == KJ_WORD_FAILED) {
        if (m_mode == STREAMMODE_BACK) {
            ClearOldTask(issue, 1);
        } else if (MayRetry(issue)) {
            Post(PREQ_GET_PAGE_INDEX, issue, 0, PRIO_FIRST);
        }
        return;
    }
    // The old page list is deleted first, so that the new one is built from the index that has
    // just arrived and not mixed with earlier entries.
    Pages()->DelDownPageIni(issue);
    Pages()->CreateDownPageList(issue, nullptr);
    Post(PREQ_BEGIN_PAGES, issue, 0, PRIO_FIRST);
}

void CStreamLogicHandler::ClientRequestMagineInfoAck(uint32_t result, uint32_t issue) {
    // Only a failure needs action here; after a success this method starts no further step.
    if (result != KJ_WORD_FAILED || issue != m_issue || m_mode == STREAMMODE_IDLE) {
        return;
    }
    if (m_mode == STREAMMODE_BACK) {
        ClearOldTask(issue, 1);
    } else if (MayRetry(issue)) {
        Post(PREQ_GET_MAG_INFO, issue, 0, PRIO_FIRST);
    }
}

// ---- pages -----------------------------------------------------------------------------------

uint16_t CStreamLogicHandler::PageListCount(uint32_t issue) {
    // From the file, not the cache: the choice of articles may have rewritten its wanted bytes
    // since the cache was filled, and every page that came is written through to it.
    int n = Pages()->ReadDownPageList(issue, nullptr, 1);
    if (n <= 0) {
        n = Pages()->CreateDownPageList(issue, nullptr);
    }
    // Limits the count to 0..1000: a negative result becomes 0 and 1200 becomes 1000. Page numbers
    // therefore stay far below kMissing (0xFFFF), and the uint16_t loop in NextWanted cannot wrap.
    return static_cast<uint16_t>(std::clamp(n, 0, static_cast<int>(kMaxPages)));
}

uint16_t CStreamLogicHandler::NextWanted(uint32_t issue, uint16_t from, uint16_t to) {
    // A start of 0 is treated as page 1. A start beyond the end is allowed and gives 0: after page
    // 10 of 10 the scan would run from 11 to 10 and look at nothing.
    for (uint16_t page = std::max<uint16_t>(from, 1); page <= to; ++page) {
        KJPageEntry e{};
        if (!Entry(issue, page, e)) {
            return kMissing;
        }
        if (e.wanted != 0 && e.loaded == 0) {
            return page;
        }
    }
    return 0;
}

bool CStreamLogicHandler::MarkLoaded(uint32_t issue, uint16_t page) {
    KJPageEntry e{};
    if (!Entry(issue, page, e)) {
        return false;
    }
    // This works on the cached list, which the Entry call above has just made this issue's.
    // Without that call the flag could land in another issue's list.
    Pages()->SetDPageListLoaded(static_cast<uint16_t>(page - 1), 1, nullptr);
    // Wanted flags the customisation screen changed meanwhile are kept.
    Pages()->WriteDownPageList(issue, nullptr, KJPageList::MERGE_KEEP_WANTED);
    return true;
}

void CStreamLogicHandler::UpdateRecord(uint32_t issue, uint16_t page, uint8_t readMark) {
    // The list may have lost the issue meanwhile: then there is nothing to keep up to date.
    const uint16_t total = m_pageCount;
    KJWithLoadRecord(KJTulVe::GetInst()->GetLoadList(), issue, false, [&](_MAG_LOAD_LIST& r) {
        r.pagesLoaded = page;
        r.pagesTotal = total;
        // Reading always sets its mark, a background load only fills an empty one, and
        // customisation passes 0 and changes nothing. So a record marked 1 stays 1 when a download
        // adds pages, while one marked 2 becomes 1 once it is read.
        if (readMark == kReadMark || (readMark == kLoadedInBackground && r.readMark == 0)) {
            r.readMark = readMark;
        }
        return true;
    });
}

void CStreamLogicHandler::RestartAfterMissingEntry(uint32_t issue) {
    // Chosen before ClearOldTask resets the mode. The task must also be cleared before the posted
    // request is handled, or the start method would ignore it as already running.
    const uint32_t request = m_mode == STREAMMODE_CUSTOMIZE ? REQ_INDIVIDUATION
                             : m_mode == STREAMMODE_BACK    ? REQ_LOAD_BACK
                                                            : REQ_READ_MAG;
    Pages()->DelDownPageIni(issue);
    ClearOldTask(issue, 1);
    Post(request, issue, 0, PRIO_NORMAL);
}

void CStreamLogicHandler::AskPage(uint32_t issue, uint16_t page) {
    // Remembered so that the page handlers can drop a repeated or outdated answer; each accepted
    // page leads to at most one new request.
    m_requested = page;
    Post(PREQ_GET_MAGAZINE, issue, page, PRIO_NORMAL);
}

void CStreamLogicHandler::BeginRequestMagazinePage(uint32_t issue) {
    if (issue != m_issue) {
        ClearOldTask(issue, 1);
        return;
    }
    if (m_mode == STREAMMODE_IDLE) {
        return;
    }
    m_pageCount = PageListCount(issue);
    if (m_mode == STREAMMODE_CUSTOMIZE) {
        uint8_t first = 0;
        // Customisation needs only the pages up to m_catalogEnd; 0 means no catalogue range is
        // known, and the task cannot go on.
        m_files->GetCatalogPageIndex(issue, first, m_catalogEnd);
        if (m_catalogEnd == 0) {
            ToScreens(ANS_ERROR, 0, REQ_INDIVIDUATION);
            ClearOldTask(issue, 1);
            return;
        }
    }
    if (m_fileState > MAGFILE_PARTIAL) {
        ClearOldTask(issue, 1);
        return;
    }
    if (m_pageCount == 0) {
        return;
    }
    ToScreens(ANS_PAGE_INDEX, issue, m_pageCount);
    uint16_t page = NextWanted(issue, 1, m_pageCount);
    if (page == kMissing) {
        RestartAfterMissingEntry(issue);
        return;
    }
    // Nothing is missing, but the last page is requested anyway: its arrival runs the check that
    // reports the issue as done. With 30 pages all present, page 30 is asked for again.
    if (page == 0) {
        page = m_pageCount;
    }
    // The cover is already in the file, so page 1 is marked as loaded without a request. This test
    // must come before the state changes to MAGFILE_PARTIAL below.
    if (page == 1 && m_fileState == MAGFILE_COVER_ONLY) {
        MarkLoaded(issue, 1);
        page = 2;
    }
    if (m_fileState == MAGFILE_COVER_ONLY) {
        // Header and index are in the file now: a new session after a lost one must not write
        // them again over the pages that came meanwhile.
        m_fileState = MAGFILE_PARTIAL;
    }
    if (m_mode == STREAMMODE_CUSTOMIZE && page > m_catalogEnd) {
        // Every catalogue page is here already.
        ToScreens(ANS_INDIVIDUATION, issue, 0);
        ClearOldTask(issue, 1);
        return;
    }
    // The limit matters for an issue with one page: the step past the cover gives 2, and page 1 is
    // requested instead.
    AskPage(issue, std::min(page, m_pageCount));
}

uint32_t CStreamLogicHandler::IsMagLoadFinish(uint32_t issue, uint16_t& page) {
    const int n = Pages()->ReadDownPageList(issue, nullptr, 0);
    // Scans from the first entry, so it also finds gaps left behind when reading jumped ahead. If
    // the entry at index 3 is the first one wanted and not loaded, page becomes 4 and the result
    // is 0.
    for (uint16_t i = 0; n > 0 && i < n; ++i) {
        KJPageEntry e{};
        if (Pages()->GetDPageListValue(i, e, nullptr) != 0 && e.wanted != 0 && e.loaded == 0) {
            page = static_cast<uint16_t>(i + 1);
            m_common->SetMagLoaded(issue, 0);
            return 0;
        }
    }
    page = static_cast<uint16_t>(std::max(n, 0));
    m_common->SetMagLoaded(issue, 1);
    return 1;
}

void CStreamLogicHandler::ClientPushMagazineAck(uint32_t page, uint32_t issue) {
    if (issue == 0 || m_common == nullptr) {
        return;
    }
    if (page == KJ_WORD_FAILED) {
        if (issue == m_issue) {
            PushFailed(issue);
        }
        return;
    }
    const auto number = static_cast<uint16_t>(page);
    // Tested on the full 32-bit value, because the narrowed number could look valid: 65537 would
    // become page 1.
    if (page > kMaxPages) {
        return;
    }
    // The mode belongs to the current task, not to the issue in the answer, so the handlers called
    // here compare the issue themselves.
    switch (m_mode) {
    case STREAMMODE_READ:
        PushStream(number, issue);
        return;
    case STREAMMODE_BACK:
        PushDownload(number, issue);
        return;
    case STREAMMODE_CUSTOMIZE:
        PushIndividuation(number, issue);
        return;
    default:
        ClearOldTask(issue, 1);
        return;
    }
}

void CStreamLogicHandler::PushStream(uint16_t page, uint32_t issue) {
    // A page of an issue that is no longer the task: its read mark is set, but no further page is
    // requested for it.
    if (issue != m_issue) {
        m_common->SetMagReaded(issue, kReadMark);
        return;
    }
    if (page != m_requested) {
        return;
    }
    m_retries = 0;
    UpdateRecord(issue, page, kReadMark);
    if (!MarkLoaded(issue, page)) {
        return;
    }
    ToScreens(ANS_FRONT_PROGRESS, issue, page);
    if (page == m_hotPage && page > 2) {
        ToScreens(ANS_PAGE_ARRIVED, issue, m_hotPage);
    }
    uint16_t firstMissing = 0;
    // Starting at the page just received is harmless, since it is now marked as loaded and the
    // scan passes over it.
    uint16_t start = page;
    if (page >= m_pageCount) {
        if (IsMagLoadFinish(issue, firstMissing) != 0) {
            ToScreens(ANS_FRONT_DONE, issue, 0);
            ClearOldTask(issue, 1);
            return;
        }
        start = firstMissing;
    }
    // The hot page wins over the normal order and stays in force after it has arrived. With hot
    // page 40 of 60 and page 5 just in, 40 comes next, then the gaps up to 60. After that the scan
    // from 40 finds nothing, and IsMagLoadFinish supplies the first gap, here page 6, then 7 and
    // so on.
    if (m_hotPage > 1 && m_hotPage <= m_pageCount) {
        start = m_hotPage;
    }
    uint16_t next = NextWanted(issue, start, m_pageCount);
    if (next == kMissing) {
        m_hotPage = 0;
        RestartAfterMissingEntry(issue);
        return;
    }
    if (next == 0) {
        if (IsMagLoadFinish(issue, firstMissing) != 0) {
            ToScreens(ANS_FRONT_DONE, issue, 0);
            ClearOldTask(issue, 1);
            return;
        }
        next = firstMissing;
    }
    AskPage(issue, next);
}

void CStreamLogicHandler::PushDownload(uint16_t page, uint32_t issue) {
    if (issue != m_issue) {
        m_common->SetList2File(KJTulVe::GetInst()->GetLoadList(), kListDownloads);
        return;
    }
    // The lambda changes nothing; the call only asks whether the issue still has a record in the
    // download list. If it was removed, the page is not recorded and no further one is requested.
    if (page != m_requested ||
        !KJWithLoadRecord(KJTulVe::GetInst()->GetLoadList(), issue, false,
                          [](const _MAG_LOAD_LIST&) { return true; })) {
        return;
    }
    m_retries = 0;
    UpdateRecord(issue, page, kLoadedInBackground);
    if (MarkLoaded(issue, page)) {
        ToScreens(ANS_BACK_PROGRESS, issue, page);
    }
    uint16_t firstMissing = 0;
    uint16_t start = static_cast<uint16_t>(page + 1);
    // The end of the issue is handled before the pause, so a download that completes with its last
    // page reports it even while paused. Otherwise the scan goes back to the first gap.
    if (page >= m_pageCount) {
        if (IsMagLoadFinish(issue, firstMissing) != 0) {
            ToScreens(ANS_BACK_DONE, issue, 0);
            ClearOldTask(issue, 1);
            m_common->SetList2File(KJTulVe::GetInst()->GetLoadList(), kListDownloads);
            return;
        }
        start = firstMissing;
    }
    if (m_pause != 0) {
        // The download missions start the task again for its next page.
        ClearOldTask(issue, 0);
        return;
    }
    uint16_t next = NextWanted(issue, start, m_pageCount);
    if (next == kMissing) {
        RestartAfterMissingEntry(issue);
        return;
    }
    // No gap follows the starting page, but earlier pages may still be missing, so the whole list
    // is checked before the download counts as done.
    if (next == 0) {
        if (IsMagLoadFinish(issue, firstMissing) != 0) {
            ToScreens(ANS_BACK_DONE, issue, 0);
            ClearOldTask(issue, 1);
            m_common->SetList2File(KJTulVe::GetInst()->GetLoadList(), kListDownloads);
            return;
        }
        next = firstMissing;
    }
    AskPage(issue, next);
}

void CStreamLogicHandler::PushIndividuation(uint16_t page, uint32_t issue) {
    if (issue != m_issue || page != m_requested) {
        return;
    }
    m_retries = 0;
    UpdateRecord(issue, page, 0);
    if (!MarkLoaded(issue, page)) {
        RestartAfterMissingEntry(issue);
        return;
    }
    // The search stops at the end of the catalogue, not of the issue. With m_catalogEnd at 6, page
    // 4 leads to a scan of 5 and 6, and page 6 finishes without a scan.
    const uint16_t next =
        page >= m_catalogEnd ? 0 : NextWanted(issue, static_cast<uint16_t>(page + 1), m_catalogEnd);
    if (next == kMissing) {
        RestartAfterMissingEntry(issue);
        return;
    }
    if (next != 0) {
        AskPage(issue, next);
        return;
    }
    ToScreens(ANS_INDIVIDUATION, issue, 0);
    ClearOldTask(issue, 1);
}

void CStreamLogicHandler::PushFailed(uint32_t issue) {
    const uint32_t err = GetNetError();
    // A lost session is the one page failure that is repeated, and in background mode too. The
    // task keeps its issue and state, so the new session leads back to the first wanted page still
    // missing.
    if (SessionLost(err)) {
        if (MayRetry(issue)) {
            Post(PREQ_APPLY_SESSION, issue, 0, PRIO_FIRST);
        }
        return;
    }
    switch (m_mode) {
    case STREAMMODE_READ:
        // These two errors end the reading task without ANS_READ_FAILED.
        if (err != NETERR_SRV_131 && err != NETERR_STORE_WRITE) {
            ToScreens(ANS_READ_FAILED, issue, 0);
        }
        break;
    case STREAMMODE_BACK:
        // This code removes the issue from the download missions, while other errors keep it there
        // and switch downloading off as a whole, saving that setting at once.
        if (err == NETERR_SRV_131) {
            m_common->DelLoadMission(issue);
        } else {
            KJUserInfo::GetInst()->ChangePrivateIni([](_zTPRIVATEINI& ini) { ini.downloading = 0; });
            KJUserInfo::GetInst()->WritePrivateIni();
            // The download list would go on showing the downloads running.
            ToScreens(ANS_BACK_STOPPED, issue, 0);
        }
        break;
    case STREAMMODE_CUSTOMIZE:
        // For customisation this code is answered like a completed catalogue, so the screen goes
        // on with the pages that are there.
        if (err == NETERR_SRV_131) {
            ToScreens(ANS_INDIVIDUATION, issue, 0);
        } else {
            ToScreens(ANS_ERROR, err, REQ_INDIVIDUATION);
        }
        break;
    default:
        break;
    }
    ClearOldTask(issue, 1);
}
