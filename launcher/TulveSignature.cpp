/*
 * Cuts the signature out of a package's gzip header and has openssl check it against the bytes
 * behind the extra field. TulvePackageIsSigned reads the first bytes once, TulveFindSignature
 * works out the offsets from them, and Verify passes the signature as a temporary file and the
 * payload as standard input. A failure at one step skips the checks after it and gives false.
 */
#include "launcher/TulveSignature.h"

#include "launcher/TulveFile.h"
#include "launcher/TulveProcess.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {
const char kOpenssl[] = "/usr/bin/openssl";
const uint8_t kHead[4] = {0x1f, 0x8b, 0x08, 0x04}; // gzip, deflate, FEXTRA only
const size_t kFixedHead = 12;                     // ten header bytes and the extra field's length
const size_t kSubfieldHead = 4;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool Verify(const std::string& work, const std::string& signature, int payloadFd) {
    static char path[] = "PATH=/usr/bin:/bin";
    static char locale[] = "LC_ALL=C";
    char* env[] = {path, locale, nullptr};
    std::string said;
    TulveChild child;
    child.argv = {"openssl", "dgst", "-sha256", "-verify", TulveUpdateKeyPath(work),
                  "-signature", signature};
    child.envp = env;
    child.stdinFd = payloadFd;
    child.out = &said;
    child.outLimit = 4096;
    return TulveRun(kOpenssl, child) == 0;
}
} // namespace

// Walks the extra field's subfields, each two id bytes, a two-byte size and the data. With an
// extra length of 76 and one subfield of 72 bytes, the signature is at 16 and the payload at 12 +
// 76 = 88. The part is meaningful only when true is returned.
bool TulveFindSignature(const uint8_t* head, size_t n, TulveSignedPart* part) {
    if (n < kFixedHead || head[0] != kHead[0] || head[1] != kHead[1] || head[2] != kHead[2] ||
        head[3] != kHead[3]) {
        return false;
    }
    const size_t extra = U16(head + 10);
    // The whole field must be in the bytes read; with a head of 1036 bytes an extra length above
    // 1024 is refused.
    if (kFixedHead + extra > n) {
        return false;
    }
    bool found = false;
    size_t at = kFixedHead;
    while (at < kFixedHead + extra) {
        if (at + kSubfieldHead > kFixedHead + extra) {
            return false;
        }
        const size_t size = U16(head + at + 2);
        const size_t data = at + kSubfieldHead;
        if (data + size > kFixedHead + extra) {
            return false;
        }
        if (head[at] == 'K' && head[at + 1] == 'S') {
            // A second "KS" is refused, so there is no choice of which signature counts.
            if (found || size == 0) {
                return false;
            }
            found = true;
            part->signatureAt = data;
            part->signatureSize = size;
        }
        at = data + size;
    }
    part->payloadAt = kFixedHead + extra;
    return found;
}

std::string TulveUpdateKeyPath(const std::string& work) { return work + "/system/update-key.pem"; }

bool TulvePackageIsSigned(const std::string& work, const std::string& path) {
    if (access(TulveUpdateKeyPath(work).c_str(), R_OK) != 0) {
        perror(("Error : no update key " + TulveUpdateKeyPath(work) + " ").c_str());
        return false;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    uint8_t head[kTulveSignedHeadLimit];
    long n = TulveReadUpTo(fd, head, sizeof(head));
    TulveSignedPart part;
    // The test of n comes first, as a negative result would turn into a huge size.
    bool ok = n > 0 && TulveFindSignature(head, static_cast<size_t>(n), &part);
    const std::string signature = path + ".sig";
    ok = ok && TulveWriteFileAtomic(signature, head + part.signatureAt, part.signatureSize, 0600);
    // The child shares this descriptor's file offset, so openssl starts reading at the payload.
    ok = ok && lseek(fd, static_cast<off_t>(part.payloadAt), SEEK_SET) >= 0 &&
         Verify(work, signature, fd);
    unlink(signature.c_str());
    close(fd);
    return ok;
}
