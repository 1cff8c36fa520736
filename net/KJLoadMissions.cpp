/*
 * Keeps the download list and its file in step and feeds background downloads from the list, one
 * issue at a time. The list's order is the queue: LoopLoadMag posts REQ_BACK_SWITCH for the first
 * unfinished download, and StartLoadMission, SetMagReaded and the swaps change which one that is.
 * Records are searched and changed inside a step of the list's lock, while saving and posting come
 * after it. Indexes and record pointers must therefore not be carried from one step to the next.
 * IsAvailMagMsg compares a request with the stored file and may settle it without sending.
 */
#include "net/KJLoadMissions.h"

#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"
#include "net/IThreadTranslate.h"
#include "net/KJCatalogEdition.h"
#include "net/KJLoadListFile.h"
#include "net/KJMagFiles.h"
#include "net/KJNetDef.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr uint8_t kListDownloads = 1;

// ANS_ADDED_TO_LIST results.
enum : uint32_t { ADDED_NOW = 0, ADDED_ALREADY = 1, ADDED_COMPLETE = 2 };

// A record of kind LOADKIND_READ is no mission, even when its issue is incomplete.
bool Unfinished(const _MAG_LOAD_LIST& r) {
    return r.missionKind == LOADKIND_DOWNLOAD && r.complete == 0;
}

const _MAG_LOAD_LIST* At(const KJCommList::Locked& list, uint16_t i) {
    return static_cast<const _MAG_LOAD_LIST*>(list.Value(i));
}

// The index of the first record match accepts, or KJCommList::kNotFound; inside a step of the
// list's lock, as every index is only good until the lock is let go.
template <typename Match> uint16_t IndexWhere(const KJCommList::Locked& list, Match&& match) {
    uint16_t n = list.Length();
    for (uint16_t i = 0; i < n; ++i) {
        const _MAG_LOAD_LIST* r = At(list, i);
        if (r != nullptr && match(*r)) {
            return i;
        }
    }
    return KJCommList::kNotFound;
}

uint16_t IndexOf(const KJCommList::Locked& list, uint32_t id) {
    return IndexWhere(list, [id](const _MAG_LOAD_LIST& r) { return r.magId == id; });
}

// Runs change on the issue's record: false when there is none.
template <typename Change> bool ChangeRecord(KJCommList* list, uint32_t id, Change&& change) {
    return KJWithLoadRecord(list, id, false, [&](_MAG_LOAD_LIST& r) {
        change(r);
        return true;
    });
}

// Shifts the records in between by one and keeps their order: [A, B, C] with i = 2 becomes [C, A,
// B]. kNotFound is accepted, so a search result can be passed in unchecked. After Separate the
// record belongs to this function, which must free it when Insert fails.
void MoveToFront(KJCommList::Locked& list, uint16_t i) {
    if (i == KJCommList::kNotFound || i == 0) {
        return;
    }
    void* record = list.Separate(i);
    if (record != nullptr && !list.Insert(0, record)) {
        free(record);
    }
}

// At most KJ_LOAD_TEXT_UNITS - 1 units of text (of room units), never half a surrogate pair.
void CutText(kjchar* field, const kjchar* text, size_t room) {
    // room bounds the read as well, since a source field may be filled to its end without a zero.
    size_t n = 0;
    while (n < room && n < KJ_LOAD_TEXT_UNITS - 1 && text[n] != 0) {
        ++n;
    }
    // A high surrogate in last place has lost its second half to the cut, so it is dropped too.
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) {
        --n;
    }
    memcpy(field, text, n * sizeof(kjchar));
    field[n] = 0;
}

// A new record of the catalogue's edition.
_MAG_LOAD_LIST* NewRecord(uint32_t id, const KJCatalogEdition& found, uint8_t kind) {
    const _MAG_CATALOG_ITEM& title = found.title;
    const _MAG_EDITION& edition = title.editions[found.edition];
    // Stays the caller's until the list takes it; a record that is not taken goes back with
    // free().
    auto* r = KJCommList::NewValue<_MAG_LOAD_LIST>();
    r->magId = id;
    r->titleId = title.magId;
    r->edition = edition.values[0];
    CutText(r->title, title.title, sizeof(title.title) / sizeof(kjchar));
    CutText(r->issue, title.issue, sizeof(title.issue) / sizeof(kjchar));
    CutText(r->description, title.third, sizeof(title.third) / sizeof(kjchar));
    r->sizeKB = edition.sizeKb;
    // KJMagFiles turns this flag into the "L" of the file name, so it must come from the same
    // comparison of screen classes as the name made from the catalogue.
    r->otherEdition =
        edition.screenClass != KJGStatus::GetInst()->GetTulveIni().screenClass ? 1 : 0;
    r->missionKind = kind;
    return r;
}

// Deletes name in folder of the card and of the phone.
void DeleteOnBoth(uint8_t folder, const kjchar* name) {
    kjchar path[KJPath::kFullUnits];
    for (uint8_t root : {LOC_CARD, LOC_PHONE}) {
        KJUserInfo::GetInst()->GetFullPathFileName(root, folder, name, path, 0);
        if (path[0] != 0) {
            KJFile::DelFile(path);
        }
    }
}
} // namespace

KJLoadMissions::KJLoadMissions(IThreadTranslate* translate, KJMagFiles* files)
    : m_translate(translate), m_files(files) {
    GetList4File(LoadList(), kListDownloads);
}

KJCommList* KJLoadMissions::LoadList() const { return KJTulVe::GetInst()->GetLoadList(); }

void KJLoadMissions::SaveList() { SetList2File(LoadList(), kListDownloads); }

// An id the catalogue does not know is dropped without an answer. The record is built before the
// lock is taken, so the lock covers just the second look and the append.
void KJLoadMissions::AddNew(uint32_t id, uint8_t kind) {
    KJCatalogEdition found{};
    if (!KJFindCatalogEdition(id, found)) {
        return;
    }
    _MAG_LOAD_LIST* made = NewRecord(id, found, kind);
    // Another thread may have added the issue since it was looked for: one record an issue.
    bool added = LoadList()->WithLock([made, id](KJCommList::Locked& list) {
        return IndexOf(list, id) == KJCommList::kNotFound && list.Append(made) != 0;
    });
    if (!added) {
        free(made);
        return;
    }
    SaveList();
    if (kind == LOADKIND_DOWNLOAD) {
        m_translate->PostMessageToUI(ANS_ADDED_TO_LIST, ADDED_NOW, 0);
    }
}

// A known record is changed only for kind LOADKIND_DOWNLOAD; with another kind the call leaves it
// alone and posts nothing. An unknown id goes to AddNew, which posts its own answer.
void KJLoadMissions::AddMagToLoadingList(uint32_t id, uint8_t kind) {
    if (id == 0) {
        return;
    }
    // 0xFF stands for "nothing to tell" and is never posted.
    uint32_t answer = 0xFF;
    bool known = ChangeRecord(LoadList(), id, [&](_MAG_LOAD_LIST& r) {
        if (kind != LOADKIND_DOWNLOAD) {
            return;
        }
        // Tested before the kind, so a finished issue is reported as complete and never queued
        // again.
        if (r.complete != 0) {
            answer = ADDED_COMPLETE;
        } else if (r.missionKind == LOADKIND_DOWNLOAD) {
            answer = ADDED_ALREADY;
        } else if (r.missionKind == LOADKIND_READ) {
            r.missionKind = LOADKIND_DOWNLOAD;
            answer = ADDED_NOW;
        }
    });
    if (!known) {
        AddNew(id, kind);
        return;
    }
    // A switch from reading to download survives a restart.
    if (answer == ADDED_NOW) {
        SaveList();
    }
    if (answer != 0xFF) {
        m_translate->PostMessageToUI(ANS_ADDED_TO_LIST, answer, 0);
    }
}

// Besides marking, this puts the issue at the front, which also moves an unfinished download ahead
// in the queue. Mark 2 over 0 gives 2, mark 2 over 1 leaves 1, and other marks are written as they
// come.
void KJLoadMissions::SetMagReaded(uint32_t id, uint8_t mark) {
    bool known = LoadList()->WithLock([id, mark](KJCommList::Locked& list) {
        uint16_t i = IndexOf(list, id);
        if (i == KJCommList::kNotFound) {
            return false;
        }
        auto* r = static_cast<_MAG_LOAD_LIST*>(list.Value(i));
        // "Loaded in the background" never hides that the user opened the issue.
        if (mark != 2 || r->readMark == 0) {
            r->readMark = mark;
        }
        MoveToFront(list, i);
        return true;
    });
    if (known) {
        SaveList();
    }
}

// Flag 0 on a download record makes it unfinished again, so LoopLoadMag can pick it up.
void KJLoadMissions::SetMagLoaded(uint32_t id, uint8_t flag) {
    if (ChangeRecord(LoadList(), id, [flag](_MAG_LOAD_LIST& r) { r.complete = flag; })) {
        SaveList();
    }
}

// The record stays with its texts and marks and merely stops being a mission; AddMagToLoadingList
// can turn it back.
void KJLoadMissions::DelLoadMission(uint32_t id) {
    if (ChangeRecord(LoadList(), id, [](_MAG_LOAD_LIST& r) { r.missionKind = LOADKIND_READ; })) {
        SaveList();
    }
}

void KJLoadMissions::SetRunning(uint8_t on) {
    KJUserInfo* user = KJUserInfo::GetInst();
    user->ChangePrivateIni([on](_zTPRIVATEINI& ini) { ini.downloading = on; });
    user->WritePrivateIni();
}

// Switching off ignores the list and posts REQ_BACK_SWITCH with 0. Switching on stores the switch
// first, because LoopLoadMag does nothing without it, and it stays on even when id has no
// unfinished record.
void KJLoadMissions::StartLoadMission(uint32_t id, uint8_t on) {
    if (on == 0) {
        SetRunning(0);
        m_translate->PostMsg(REQ_BACK_SWITCH, id, 0, PRIO_BACKGROUND);
        return;
    }
    if (id == 0) {
        return;
    }
    SetRunning(1);
    uint16_t i = LoadList()->WithLock([id](KJCommList::Locked& list) {
        uint16_t at = IndexWhere(
            list, [id](const _MAG_LOAD_LIST& r) { return r.magId == id && Unfinished(r); });
        MoveToFront(list, at);
        // The index from before the move: 0 means the mission was already in front.
        return at;
    });
    if (i == KJCommList::kNotFound) {
        return;
    }
    // A mission that was not in front gets the 0 message first, then LoopLoadMag finds it at the
    // front and posts the 1.
    if (i != 0) {
        m_translate->PostMsg(REQ_BACK_SWITCH, id, 0, PRIO_BACKGROUND);
    }
    LoopLoadMag();
}

void KJLoadMissions::LoopLoadMag() {
    if (KJUserInfo::GetInst()->GetPrivateIni().downloading != 1) {
        return;
    }
    // The return type is spelled out because the literal 0 and the id would otherwise be deduced
    // as different types. 0 means no unfinished mission is left.
    uint32_t next = LoadList()->WithLock([](KJCommList::Locked& list) -> uint32_t {
        uint16_t i = IndexWhere(list, Unfinished);
        if (i == KJCommList::kNotFound) {
            return 0;
        }
        uint32_t id = At(list, i)->magId;
        // Exchanges two places and leaves the rest: [read A, done B, mission C] becomes [C, B, A].
        list.Swap(0, i);
        return id;
    });
    if (next != 0) {
        m_translate->PostMsg(REQ_BACK_SWITCH, next, 1, PRIO_BACKGROUND);
    }
}

// Passes over records that are no unfinished missions: in [M1, done, M2], index 2 with step -1
// gives [M2, done, M1]. An index out of range, or no mission that way, changes nothing. The new
// order is not saved here.
void KJLoadMissions::SwapMission(int32_t index, int32_t step) {
    LoadList()->WithLock([index, step](KJCommList::Locked& list) {
        int32_t n = list.Length();
        if (index < 0 || index >= n) {
            return;
        }
        for (int32_t j = index + step; j >= 0 && j < n; j += step) {
            const _MAG_LOAD_LIST* r = At(list, static_cast<uint16_t>(j));
            if (r != nullptr && Unfinished(*r)) {
                list.Swap(static_cast<uint16_t>(index), static_cast<uint16_t>(j));
                return;
            }
        }
    });
}

void KJLoadMissions::SwapUp(int32_t index) { SwapMission(index, -1); }

void KJLoadMissions::SwapDown(int32_t index) { SwapMission(index, 1); }

// The two halves are independent: id removes a listed issue with its files and record, name
// removes one given file and posts the answer. The file name comes from the record, so it is
// fetched before the record goes, and the open handle is closed before the file is deleted.
uint32_t KJLoadMissions::DeleteMag(uint32_t id, const kjchar* name) {
    kjchar fileName[KJMagFiles::kNameUnits];
    if (id != 0 && m_files->GetMagName(id, 1, fileName)) {
        m_files->CloseMagFileHandle(id);
        DeleteOnBoth(FOLDER_MAG, fileName);
        KJGStatus::GetInst()->DelDownPageIni(id);
        // Ten digits, ".dat" and the zero take 15 units.
        kjchar edition[24];
        KJI2W(id, edition, 10);
        kjstrcat(edition, u".dat");
        DeleteOnBoth(FOLDER_USER_MAGINI, edition);
        LoadList()->WithLock([id](KJCommList::Locked& list) {
            uint16_t i = IndexOf(list, id);
            if (i != KJCommList::kNotFound) {
                list.Remove(i);
            }
        });
        SaveList();
    }
    if (name != nullptr && name[0] != 0) {
        KJFile::DelFile(name);
        m_translate->PostMessageToUI(ANS_MAG_DELETED, id, 0);
    }
    return 1;
}

int KJLoadMissions::SetList2File(KJCommList* list, uint8_t kind) {
    return kind == kListDownloads ? KJLoadListFile::Save(list) : 0;
}

int KJLoadMissions::GetList4File(KJCommList* list, uint8_t kind) {
    return kind == kListDownloads ? KJLoadListFile::Load(list) : 0;
}

void KJLoadMissions::StopStreamLoad() { m_translate->PostMsg(REQ_STOP_FRONT, 0, 0, PRIO_NORMAL); }

void KJLoadMissions::SetPagePriority(uint16_t index) {
    // Sent one higher, so index 0 arrives as 1; adding in intptr_t lets 65535 become 65536 instead
    // of wrapping.
    m_translate->PostMsg(PREQ_SET_HOT_PAGE, 0, static_cast<intptr_t>(index) + 1, PRIO_NORMAL);
}

// Both checks pass delete flag 0, so asking never removes a file.
uint32_t KJLoadMissions::IsAvailMagMsg(const _zTMSG& msg) {
    uint32_t id = KJWord32(msg.p1);
    if (msg.id == REQ_COVER) {
        // Even a file with just the cover in it answers the request.
        return m_files->AnalyseMagFile(id, 0) == MAGFILE_NONE ? 1 : 0;
    }
    if (msg.id != REQ_READ_MAG) {
        return 1;
    }
    uint8_t state = m_files->AnalyseMagFile(id, 0);
    if (state == MAGFILE_NONE) {
        return 1;
    }
    if (state == MAGFILE_COMPLETE) {
        // The record may lag behind the file, so it is brought up to date before REQ_MAG_COMPLETE
        // takes the place of the request.
        SetMagLoaded(id, 1);
        SetMagReaded(id, 1);
        m_translate->PostMsg(REQ_MAG_COMPLETE, id, 0, PRIO_NORMAL);
        return 0;
    }
    SetMagReaded(id, 1);
    return 2;
}
