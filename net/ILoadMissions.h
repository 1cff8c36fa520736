// The download list's operations, as the common logic handler offers them to the transaction
// object's forwarders (screens, dispatcher thread), to the stream logic handler and to the worker.
// A virtual base of ICommonLogicHandler; KJLoadMissions implements it. Never owned through it.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

class KJCommList;

// Mission kinds of a download-list record.
enum : uint8_t { LOADKIND_READ = 1, LOADKIND_DOWNLOAD = 2 };

class ILoadMissions {
public:
    // Adds the issue for reading (kind 1) or as a download mission (kind 2); a mission answers
    // ANS_ADDED_TO_LIST.
    virtual void AddMagToLoadingList(uint32_t id, uint8_t kind) = 0;
    // The record goes to the front with its read mark; the list is saved.
    virtual void SetMagReaded(uint32_t id, uint8_t mark) = 0;
    virtual void SetMagLoaded(uint32_t id, uint8_t flag) = 0;
    // No longer queued for download.
    virtual void DelLoadMission(uint32_t id) = 0;
    // Switches the background download on for the issue, or off.
    virtual void StartLoadMission(uint32_t id, uint8_t on) = 0;
    // Starts the next mission while background downloads are on.
    virtual void LoopLoadMag() = 0;
    // Swaps the record at index with the nearest earlier (later) unfinished mission.
    virtual void SwapUp(int32_t index) = 0;
    virtual void SwapDown(int32_t index) = 0;
    // Deletes the files and record, and the file at name (null, or a text the call may
    // only read); 1.
    virtual uint32_t DeleteMag(uint32_t id, const kjchar* name) = 0;
    // Kind 1: the download list to "LoadList.dat" and back; 1 done, 0 not.
    virtual int SetList2File(KJCommList* list, uint8_t kind) = 0;
    virtual int GetList4File(KJCommList* list, uint8_t kind) = 0;
    // Stops the foreground download.
    virtual void StopStreamLoad() = 0;
    // Page (index from 0) of the current issue to fetch next.
    virtual void SetPagePriority(uint16_t index) = 0;

protected:
    ~ILoadMissions() = default;
};
