// A window over bytes someone else owns (a page record, a chunk, a text buffer) with a position
// that never leaves it. Base of the bounded reader and writer; the buffer's owner outlives the
// handler. One thread (the dispatcher).
#pragma once

#include <cstdint>

// Seek modes.
enum : uint8_t { KJMEM_FROM_START = 1, KJMEM_RELATIVE = 2, KJMEM_FROM_END = 3 };

class KJMemHandler {
public:
    KJMemHandler() = default;
    KJMemHandler(const KJMemHandler&) = default;
    KJMemHandler& operator=(const KJMemHandler&) = default;
    virtual ~KJMemHandler() = default;

    virtual uint32_t GetSize() const = 0;

    // The window is the buffer, the position its start.
    void Set(uint8_t* buffer, uint32_t size);
    // A move that is not allowed leaves the position unchanged. Relative moves reach neither end
    // of the window; a move from the end only goes forward.
    void Seek(int32_t offset, uint8_t mode);

    uint8_t* Begin() const { return m_begin; }
    uint8_t* Current() const { return m_current; }
    uint32_t Position() const { return static_cast<uint32_t>(m_current - m_begin); }
    uint32_t Size() const { return m_size; }
    uint32_t Left() const { return m_size - Position(); }

protected:
    uint8_t* m_begin = nullptr;
    uint8_t* m_current = nullptr;
    uint32_t m_size = 0;
};
