// A device for the application singleton and the screen switches: a memory card, a program
// directory with the synthetic skin and text tables, fake screens, recording root board, network side and main
// window installed, and PostMSG into a sink so that the test dispatches what the switches post,
// when it chooses, through the singleton's own routing.
#pragma once

#include "tests/support/KJFakeScreens.h"
#include "tests/support/KJPostSink.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJRecordingSeams.h"

#include <memory>
#include <vector>

class KJAppFixture : public KJProgramDirFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The ids posted since the last call, without dispatching them.
    std::vector<uint32_t> Posted();
    // Hands everything posted to KJTulVe::HandleMSG, and what that posts, until nothing is left;
    // the ids in the order they were handled.
    std::vector<uint32_t> DispatchPosted();

    std::unique_ptr<KJFakeScreens> screens;
    std::unique_ptr<KJRecordingRootBoard> root;
    std::unique_ptr<KJRecordingNet> net;
    std::unique_ptr<KJRecordingWindow> window;
    std::unique_ptr<KJPostSink> sink;
};
