/*
 * Places the window and moves inside it. Seek works out a target first and touches the pointer
 * only when that target is not negative.
 */
#include "magazine/KJMemHandler.h"

void KJMemHandler::Set(uint8_t* buffer, uint32_t size) {
    m_begin = buffer;
    m_current = buffer;
    m_size = buffer == nullptr ? 0 : size;
}

void KJMemHandler::Seek(int32_t offset, uint8_t mode) {
    int64_t size = m_size;
    int64_t pos = Position();
    int64_t to = -1;
    switch (mode) {
    case KJMEM_FROM_START:
        to = offset >= 0 && offset <= size ? offset : -1;
        break;
    case KJMEM_RELATIVE:
        // With size 10 and position 4, +5 gives 9 but +6 is refused; -3 gives 1 but -4 is refused.
        if (offset >= 0 && pos + offset < size) {
            to = pos + offset;
        } else if (offset < 0 && pos + offset >= 1) {
            to = pos + offset;
        }
        break;
    case KJMEM_FROM_END:
        to = offset >= 0 && size - offset > pos ? size - offset : -1;
        break;
    default:
        break;
    }
    if (to >= 0) {
        m_current = m_begin + to;
    }
}
