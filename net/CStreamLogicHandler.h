// The logic handler that brings one issue at a time from the media server into its magazine file:
// for reading (the page the reader turns to comes next), as a background download of the
// download list, or only its catalogue pages for the customisation screen. It turns the stream
// requests into protocol requests and the protocol's answers into the next request and the
// screens' answers. Owned by the transaction object; owns nothing (the magazine files are the
// protocol's, the download records the download list's). Runs on the network worker only.
#pragma once

#include "core/KJTypes.h"
#include "net/IStreamLogicHandler.h"

#include <cstdint>

class ICommonLogicHandler;
class IThreadTranslate;
class KJMagFiles;

enum : uint8_t {
    STREAMMODE_IDLE = 0,
    STREAMMODE_READ = 1,
    STREAMMODE_BACK = 2,
    STREAMMODE_CUSTOMIZE = 3,
    STREAMMODE_ADVERT = 4
};

class CStreamLogicHandler : public IStreamLogicHandler {
public:
    static constexpr uint16_t kMaxPages = 1000;
    // A step the server keeps refusing (session, index, page) is asked again this often at most
    // before the task fails.
    static constexpr uint8_t kMaxRetries = 3;

    // translate posts requests and answers, files keeps the magazine files; neither is owned.
    CStreamLogicHandler(IThreadTranslate* translate, KJMagFiles* files);
    ~CStreamLogicHandler() override = default;
    CStreamLogicHandler(const CStreamLogicHandler&) = delete;
    CStreamLogicHandler& operator=(const CStreamLogicHandler&) = delete;

    uint32_t ProcessMessage(_zTMSG* msg) override;
    void PutCommonLogicHandlerPointer(ICommonLogicHandler* common) override { m_common = common; }
    void SetBackgroundPause(uint8_t paused) override { m_pause = paused; }

    uint32_t LoadMagazineFront(uint32_t issue, uint32_t parameter);
    uint32_t LoadMagazineBack(uint32_t issue, uint32_t parameter);
    uint32_t GetIndividuation(uint32_t issue);
    void StartMagazineBack(uint32_t issue);
    void StopMagazineBack(uint32_t issue);
    void StopMagazineFront();
    void GetMagCoverAck(uint32_t result, uint32_t issue);
    void ApplySessionAck(uint32_t result, uint32_t issue);
    void ReplacePageIndexAck(uint32_t result, uint32_t issue);
    void ClientRequestMagineInfoAck(uint32_t result, uint32_t issue);
    void BeginRequestMagazinePage(uint32_t issue);
    void SetHotMagazinePage(uint16_t page) { m_hotPage = page; }
    void ClientPushMagazineAck(uint32_t page, uint32_t issue);
    // 1 when every wanted page of the issue is present (page := the entry count), else 0 with
    // page := the first wanted page missing; the download list learns which.
    uint32_t IsMagLoadFinish(uint32_t issue, uint16_t& page);
    // Forgets the task when it is issue's; with close the issue's file leaves the open-file table.
    void ClearOldTask(uint32_t issue, uint8_t close);

    uint32_t TaskIssue() const { return m_issue; }
    uint8_t Mode() const { return m_mode; }
    uint16_t RequestedPage() const { return m_requested; }
    uint8_t FileState() const { return m_fileState; }

private:
    void StartTask(uint32_t issue, uint32_t parameter, uint8_t mode);
    void PushStream(uint16_t page, uint32_t issue);
    void PushDownload(uint16_t page, uint32_t issue);
    void PushIndividuation(uint16_t page, uint32_t issue);
    void PushFailed(uint32_t issue);
    // Counts one more attempt of the current step: false (the task failed and is cleared) once
    // kMaxRetries are used up.
    bool MayRetry(uint32_t issue);
    void FailTask(uint32_t issue, uint32_t err);
    // The first page from `from` on that is wanted and not downloaded; 0 when none is, kMissing
    // when an entry is not in the page list.
    uint16_t NextWanted(uint32_t issue, uint16_t from, uint16_t to);
    bool MarkLoaded(uint32_t issue, uint16_t page);
    void UpdateRecord(uint32_t issue, uint16_t page, uint8_t readMark);
    // The page list's length, made from the file when there is none.
    uint16_t PageListCount(uint32_t issue);
    // The page list lacks an entry: made anew by the task's own start request.
    void RestartAfterMissingEntry(uint32_t issue);
    void AskPage(uint32_t issue, uint16_t page);
    void Post(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority);
    void ToScreens(uint32_t id, uintptr_t p1, intptr_t p2);

    static constexpr uint16_t kMissing = 0xFFFF;

    IThreadTranslate* m_translate;
    KJMagFiles* m_files;
    ICommonLogicHandler* m_common = nullptr;
    uint32_t m_issue = 0;
    uint32_t m_parameter = 0;
    uint8_t m_mode = STREAMMODE_IDLE;
    uint16_t m_requested = 0;
    uint8_t m_catalogEnd = 0;
    uint8_t m_pause = 1;
    uint8_t m_fileState = 0;
    uint16_t m_hotPage = 0;
    uint16_t m_pageCount = 0;
    uint8_t m_retries = 0;
};
