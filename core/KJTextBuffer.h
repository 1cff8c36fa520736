// The calling thread's 1024-byte text scratch buffer (511 units and the terminator) behind TEXT.
// Every thread the reader starts binds it on entry and releases it on exit; the storage itself is
// thread-local, so nothing is shared between threads and nothing needs freeing.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>

class KJTextBuffer {
public:
    static constexpr size_t kUnits = 512;

    // Zero-fills this thread's buffer and marks it bound.
    static void Bind();
    static void Release();
    static bool IsBound();
    // This thread's buffer (always usable; callers check IsBound where it matters).
    static kjchar* Get();
};

// Binds the buffer for one scope (a thread body).
class KJTextBufferScope {
public:
    KJTextBufferScope() { KJTextBuffer::Bind(); }
    ~KJTextBufferScope() { KJTextBuffer::Release(); }
    KJTextBufferScope(const KJTextBufferScope&) = delete;
    KJTextBufferScope& operator=(const KJTextBufferScope&) = delete;
};
