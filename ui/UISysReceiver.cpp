/*
 * Holds the installed switch in one atomic pointer; Switch loads it once, so test and call use the
 * same object.
 */
#include "ui/UISysReceiver.h"

#include <atomic>

namespace {

std::atomic<UISysReceiver*> g_switch{nullptr};

} // namespace

void UISysReceiver::Install(UISysReceiver* receiver) {
    g_switch.store(receiver);
}

void UISysReceiver::Switch(SysMSGInterface* receiver) {
    if (UISysReceiver* installed = g_switch.load()) {
        installed->SetSysMSGHandle(receiver);
    }
}
