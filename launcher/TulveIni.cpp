/*
 * Moves the settings record between its file and a byte array as one block, so bytes that have no
 * accessor survive a read, a change and a write.
 */
#include "launcher/TulveIni.h"

#include "launcher/TulveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

uint16_t _zTTULVEINI::U16(size_t at) const {
    // Low byte first: bytes 0x34 0x12 give 0x1234. Two bytes are touched, so at may be 62 at most.
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void _zTTULVEINI::SetU16(size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

std::string TulveIniPath(const std::string& work) { return work + "/system/mainini.dat"; }

TulveIniRead ReadTulveIni(_zTTULVEINI* ini, const std::string& work) {
    *ini = _zTTULVEINI();
    int fd = open(TulveIniPath(work).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Taken before perror, which may change errno. A file that is absent lets the caller write
        // a new record, while another failure does not.
        bool missing = errno == ENOENT;
        perror("Error : open mainini.dat ");
        return missing ? TULVE_INI_MISSING : TULVE_INI_BROKEN;
    }
    bool ok = TulveReadUpTo(fd, ini->bytes, sizeof(ini->bytes)) >= 0;
    if (!ok) {
        perror("Error : read mainini.dat ");
        *ini = _zTTULVEINI();
    }
    close(fd);
    return ok ? TULVE_INI_READ : TULVE_INI_BROKEN;
}

int WriteTulveIni(const _zTTULVEINI& ini, const std::string& work) {
    if (!TulveWriteFileAtomic(TulveIniPath(work), ini.bytes, sizeof(ini.bytes), 0666)) {
        perror("Error : open TULVE_INI.dat ");
        return 0;
    }
    return 1;
}
