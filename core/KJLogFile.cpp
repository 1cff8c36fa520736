/*
 * Appends 16-bit text to a file, with every write after the constructor's mark passing through the
 * one locked overload.
 */
#include "core/KJLogFile.h"

#include "core/kjstr.h"

KJLogFile::KJLogFile(const kjchar* path) {
    m_lock.CreateCriSection();
    if (m_file.open(path, KJFILE_WRITE_NEW)) {
        const uint8_t mark[2] = {0xFF, 0xFE};
        m_file.write(mark, sizeof(mark));
    }
}

void KJLogFile::Write(const kjchar* units, size_t n) {
    if (units == nullptr || n == 0) {
        return;
    }
    KJCriLock lock(m_lock);
    m_file.write(units, static_cast<uint32_t>(n * sizeof(kjchar)));
}

void KJLogFile::Write(const kjchar* text) {
    Write(text, kjstrlen(text));
}

void KJLogFile::WriteNumber(uint32_t value) {
    // Room for the ten digits of 4294967295 and a terminator.
    kjchar digits[12];
    KJI2W(value, digits, 10);
    Write(digits);
}
