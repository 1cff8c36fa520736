/*
 * Builds the device that a test of the application singleton runs on, and takes it down again.
 * SetUp lays out the program directory and its files first and makes the fakes last. TearDown goes
 * the other way, so that code which calls a fake is gone before the fake is.
 */
#include "tests/support/KJAppFixture.h"

#include "core/KJProcessReset.h"
#include "core/KJTulVe.h"
#include "tests/support/KJGuiApp.h"
#include "tests/support/KJSyntheticSkin.h"
#include "tests/support/KJSyntheticText.h"

#include <filesystem>

void KJAppFixture::SetUp() {
    KJProgramDirFixture::SetUp();
    KJGuiApp::Ensure();
    const std::string icon = IconDir();
    std::filesystem::create_directories(icon);
    KJWriteSyntheticSkin(icon);
    KJWriteSyntheticTextTables(icon);
    std::filesystem::create_directories(Root() + "/mmc/mmca1");
    screens = std::make_unique<KJFakeScreens>();
    root = std::make_unique<KJRecordingRootBoard>();
    net = std::make_unique<KJRecordingNet>();
    window = std::make_unique<KJRecordingWindow>();
    sink = std::make_unique<KJPostSink>();
}

void KJAppFixture::TearDown() {
    // The screens the test left and the dispatcher go while the fakes they reach still exist.
    KJProcessReset::Run();
    // The fakes go in the reverse of the order in which SetUp made them.
    sink.reset();
    window.reset();
    net.reset();
    root.reset();
    screens.reset();
    KJProgramDirFixture::TearDown();
}

std::vector<uint32_t> KJAppFixture::Posted() {
    std::vector<uint32_t> ids;
    for (const _zTMSG& msg : sink->Take()) {
        ids.push_back(KJWord32(msg.id));
    }
    return ids;
}

std::vector<uint32_t> KJAppFixture::DispatchPosted() {
    std::vector<uint32_t> handled;
    // A message that a handler posts lands in the next batch and not in the vector being walked;
    // the loop ends at the first empty batch.
    for (std::vector<_zTMSG> batch = sink->Take(); !batch.empty(); batch = sink->Take()) {
        for (const _zTMSG& msg : batch) {
            handled.push_back(KJWord32(msg.id));
            KJTulVe::GetInst()->HandleMSG(msg);
        }
    }
    return handled;
}
