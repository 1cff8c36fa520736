/*
 * Answers the core's reader interface with a new KJMagShow per request and saves the last page
 * through a short-lived KJMagInfo.
 */
#include "magazine/KJMagReader.h"

#include "magazine/KJMagInfo.h"
#include "magazine/KJMagShow.h"

IMagScreen* KJMagReader::NewMagShow(const kjchar* path, int32_t mode, uint16_t page, uint8_t kind) {
    return new KJMagShow(path, mode, page, kind);
}

void KJMagReader::SetLastRead(uint32_t magId, int32_t page) {
    KJMagInfo().SetLastRead(magId, page);
}

void KJMagReader::Install() {
    // A function's static object is built on the first call and lasts until the process ends, so
    // the installed pointer stays valid.
    static KJMagReader reader;
    IMagReader::Install(&reader);
}
