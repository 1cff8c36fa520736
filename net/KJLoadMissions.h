// The download list and its missions: the records of the application's download list, their file
// "LoadList.dat", the background-download switch of the user's private settings, and the request
// checks of opening an issue. A base of the common logic handler, which the transaction object
// owns. The forwarders run on the dispatcher, the loop and the deletion on the network worker,
// the checks on the posting thread; records change under the list's lock.
#pragma once

#include "core/KJTypes.h"
#include "net/ILoadMissions.h"

#include <cstdint>

class IThreadTranslate;
class KJCommList;
class KJMagFiles;

class KJLoadMissions : public virtual ILoadMissions {
public:
    // Loads "LoadList.dat" into the download list. translate posts the requests and answers; files
    // keeps the magazine files. Neither is owned.
    KJLoadMissions(IThreadTranslate* translate, KJMagFiles* files);
    virtual ~KJLoadMissions() = default;
    KJLoadMissions(const KJLoadMissions&) = delete;
    KJLoadMissions& operator=(const KJLoadMissions&) = delete;

    void AddMagToLoadingList(uint32_t id, uint8_t kind) override;
    void SetMagReaded(uint32_t id, uint8_t mark) override;
    void SetMagLoaded(uint32_t id, uint8_t flag) override;
    void DelLoadMission(uint32_t id) override;
    void StartLoadMission(uint32_t id, uint8_t on) override;
    void LoopLoadMag() override;
    void SwapUp(int32_t index) override;
    void SwapDown(int32_t index) override;
    uint32_t DeleteMag(uint32_t id, const kjchar* name) override;
    int SetList2File(KJCommList* list, uint8_t kind) override;
    int GetList4File(KJCommList* list, uint8_t kind) override;
    void StopStreamLoad() override;
    void SetPagePriority(uint16_t index) override;

    // The local check of REQ_COVER and REQ_READ_MAG from the stored file: 0 answered here, 1 send,
    // 2 send while the file is shown; 1 for other ids.
    uint32_t IsAvailMagMsg(const _zTMSG& msg);

protected:
    KJCommList* LoadList() const;
    void SaveList();

private:
    // Swaps the record at index with the nearest unfinished mission in direction step (-1, 1).
    void SwapMission(int32_t index, int32_t step);
    void SetRunning(uint8_t on);

    IThreadTranslate* m_translate;
    KJMagFiles* m_files;
};
