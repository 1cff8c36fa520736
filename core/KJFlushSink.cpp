/*
 * Keeps one process-wide sink pointer in an atomic, so neither call needs a lock.
 */
#include "core/KJFlushSink.h"

#include <atomic>

namespace {
std::atomic<KJFlushSink*> s_sink{nullptr};
} // namespace

void KJFlushSink::Install(KJFlushSink* sink) { s_sink.store(sink); }

KJFlushSink* KJFlushSink::Installed() { return s_sink.load(); }
