// The real worker with the real common and stream handlers and protocol, logged in to a local service of its
// own as an automatically registered reader: for tests of whole request flows. A memory card is
// in the device, and the screens' answers land in a recording application queue. Main thread.
#pragma once

#include "core/KJQueue.h"
#include "net/CCommonLogicHandler.h"
#include "net/KJCommProtocol.h"
#include "net/KJCommTransaction.h"
#include "net/KJServerLinkFactory.h"
#include "tests/support/KJLocalService.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJRecordingHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// How a test reaches the service: directly, or through the WAP gateway.
struct KJServiceMode {
    const char* name;
    bool gateway;
    uint8_t access;
};

void PrintTo(const KJServiceMode& mode, std::ostream* out);
// Both ways, for ::testing::ValuesIn, and the test-name suffix of each.
std::vector<KJServiceMode> KJServiceModes();
std::string KJServiceModeName(const ::testing::TestParamInfo<KJServiceMode>& info);

class KJServiceWorker : public KJProgramDirFixture {
protected:
    static constexpr const char* kDemo = KJ_SOURCE_DIR "/data/demo/service";

    void SetUp() override;
    void TearDown() override;

    // Starts the service (the address files go into the program directory) and logs in over
    // the access kind; fails the test when the login does not arrive.
    void Start(KJLocalService::Options options, uint8_t access);
    // The two halves of Start: the service alone, and the worker that logs in to it (false when
    // the login does not arrive), so a test can run the worker in a process of its own.
    void StartService(KJLocalService::Options options);
    bool StartWorker(uint8_t access);
    // Wait (15 s at most) until the screens got {id, p1, p2} / until done.
    bool WaitForScreens(uint32_t id, uintptr_t p1, uintptr_t p2);
    static bool WaitFor(const std::function<bool()>& done);
    size_t Count(uint32_t id, uintptr_t p1, uintptr_t p2) const;
    // How many requests of a command the service logged.
    size_t Logged(const std::string& command) const;
    std::string CardFile(const std::string& relative) const;
    // Enters Tidewater No.2 (issue 30102) into the download list with this service as its media
    // server and that mission kind, as the store page does before it asks for the issue, unless
    // the list has it already.
    void EnterTidewaterNo2(uint8_t kind = 0) const;

    KJRecordingHandler recorder;
    KJQueue ui{&recorder};
    KJServerLinkFactory links;
    std::unique_ptr<KJLocalService> service;
    std::unique_ptr<KJCommProtocol> protocol;
    std::unique_ptr<KJCommTransaction> transaction;
    CCommonLogicHandler* common = nullptr;

private:
    static KJNetHandlers Factory(IThreadTranslate* translate);
    static KJServiceWorker* s_current;
};
