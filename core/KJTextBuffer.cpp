/*
 * Hands each thread its own static array; releasing only drops the flag, so the text survives
 * until the next bind.
 */
#include "core/KJTextBuffer.h"

#include <cstring>

namespace {
thread_local kjchar t_buffer[KJTextBuffer::kUnits];
thread_local bool t_bound = false;
} // namespace

void KJTextBuffer::Bind() {
    memset(t_buffer, 0, sizeof(t_buffer));
    t_bound = true;
}

void KJTextBuffer::Release() { t_bound = false; }

bool KJTextBuffer::IsBound() { return t_bound; }

kjchar* KJTextBuffer::Get() { return t_buffer; }
