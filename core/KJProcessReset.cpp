#include "core/KJProcessReset.h"

#include "core/FileLog.h"
#include "core/IMagNet.h"
#include "core/IMagReader.h"
#include "core/IMainWindow.h"
#include "core/INetEntry.h"
#include "core/IRootBoard.h"
#include "core/IScreenFactory.h"
#include "core/KJClock.h"
#include "core/KJFlushSink.h"
#include "core/KJGStatus.h"
#include "core/KJPath.h"
#include "core/KJProcessValues.h"
#include "core/KJQueue.h"
#include "core/KJScreenImage.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/KJUserRecord.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
std::mutex g_stepsLock;
std::vector<KJProcessReset::Step> g_steps;

std::vector<KJProcessReset::Step> TakeSteps() {
    std::lock_guard<std::mutex> lock(g_stepsLock);
    std::vector<KJProcessReset::Step> steps;
    steps.swap(g_steps);
    return steps;
}

void ClearSeams() {
    IRootBoard::Install(nullptr);
    INetEntry::Install(nullptr);
    IMainWindow::Install(nullptr);
    IScreenFactory::Install(nullptr);
    IMagReader::Install(nullptr);
    IMagNet::Install(nullptr);
    KJFlushSink::Install(nullptr);
    KJQueue::SetApplicationQueue(nullptr);
}
} // namespace

void KJProcessReset::Add(Step step) {
    std::lock_guard<std::mutex> lock(g_stepsLock);
    if (std::find(g_steps.begin(), g_steps.end(), step) == g_steps.end()) {
        g_steps.push_back(step);
    }
}

void KJProcessReset::Run() {
    // The dispatcher stops first, so that nothing it handles is freed under it; what the network
    // worker still posts then waits in a queue nobody reads.
    if (KJTulVe* app = KJTulVe::PeekInst()) {
        app->GetKJQueue()->Destroy();
    }
    // The screens go while everything they may reach on their way out still stands.
    if (KJGStatus* status = KJGStatus::PeekInst()) {
        status->DeleteScreens();
    }
    // A step may make another object that adds its own step: run until none is left.
    for (std::vector<Step> steps = TakeSteps(); !steps.empty(); steps = TakeSteps()) {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            (*it)();
        }
    }
    ClearSeams();
    KJTulVe::Reset();
    KJUserRecord::Reset();
    KJGStatus::Reset();
    KJScreenImage::ResetSurfaces();
    KJUserInfo::Reset();
    FileLog::Reset();
    KJPath::ResetProcessState();
    ResetProcessValues();
    KJClock::UseSystem();
}
