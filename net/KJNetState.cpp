/*
 * Holds the one installed state pointer, null until Install, in an atomic so threads can read it
 * while another sets it.
 */
#include "net/KJNetState.h"

#include <atomic>

namespace {
std::atomic<KJNetState*> g_state{nullptr};
} // namespace

KJNetState* KJNetState::Get() { return g_state.load(); }

void KJNetState::Install(KJNetState* state) { g_state.store(state); }
