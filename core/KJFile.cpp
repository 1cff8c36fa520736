/*
 * Wraps a POSIX file descriptor in an object and adds static helpers that work on whole files,
 * folders and the clock. Paths come in as UTF-16 text and go through ToLocalPath before they reach
 * the system. An object runs from open through reads, writes and seeks to close, with m_fd at -1
 * whenever nothing is open, and the destructor closes what remains. SaveWhole and CopyWhole share
 * one pattern: TempName builds a neighbouring name, the content is written there in full, and
 * RenameFile then puts it over the target.
 */
#include "core/KJFile.h"

#include "core/KJClock.h"
#include "core/kjstr.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kCopyChunk = 1024;

// open(2) flags of each accepted mode; 0 for a code that is not one.
int OpenFlags(uint8_t mode) {
    switch (mode) {
    case KJFILE_WRITE_NEW:
    case KJFILE_WRITE:
        return O_WRONLY | O_CREAT | O_TRUNC;
    case KJFILE_READ:
        return O_RDONLY;
    case KJFILE_APPEND:
        return O_WRONLY | O_APPEND;
    case KJFILE_READ_WRITE:
        return O_RDWR;
    case KJFILE_READ_CREATE:
        return O_RDONLY | O_CREAT;
    case KJFILE_READ_WRITE_CREATE:
        return O_RDWR | O_CREAT;
    default:
        return -1;
    }
}

// tm counts years from 1900 and months from 0, hence the two additions. The shift touches the hour
// alone: local 23:30 with a shift of 8 gives 31 % 24 = 7, so 07:30 under the same date.
_KJTIME ToRecord(time_t t, int hourShift) {
    struct tm parts {};
    localtime_r(&t, &parts);
    _KJTIME r{};
    r.year = static_cast<uint16_t>(parts.tm_year + 1900);
    r.month = static_cast<uint8_t>(parts.tm_mon + 1);
    r.day = static_cast<uint8_t>(parts.tm_mday);
    r.hour = static_cast<uint8_t>((parts.tm_hour + hourShift) % 24);
    r.minute = static_cast<uint8_t>(parts.tm_min);
    r.second = static_cast<uint8_t>(parts.tm_sec);
    return r;
}

// A signal that arrives before any data makes read fail with EINTR; that is no real error, so the
// call is repeated.
ssize_t ReadRetrying(int fd, void* buf, size_t n) {
    ssize_t r;
    do {
        r = ::read(fd, buf, n);
    } while (r < 0 && errno == EINTR);
    return r;
}

// Writes all n bytes, continuing after partial writes; the count written, or -1 when nothing was.
ssize_t WriteAll(int fd, const uint8_t* buf, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, buf + done, n - done);
        if (w < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 ends the loop too, otherwise it could spin without progress. If 1000 of
        // 4096 bytes went out before the failure, the caller gets 1000 and must compare it with n.
        if (w <= 0) {
            return done == 0 ? -1 : static_cast<ssize_t>(done);
        }
        done += static_cast<size_t>(w);
    }
    return static_cast<ssize_t>(done);
}

// Copies from one descriptor to the other; true when the whole source was copied.
bool CopyAll(int from, int to) {
    uint8_t chunk[kCopyChunk];
    for (;;) {
        ssize_t r = ReadRetrying(from, chunk, sizeof(chunk));
        if (r == 0) {
            return true;
        }
        if (r < 0) {
            perror("read");
            return false;
        }
        // r is above 0 here, so both -1 and a short count differ from it and end the copy as
        // failed.
        if (WriteAll(to, chunk, static_cast<size_t>(r)) != r) {
            perror("write");
            return false;
        }
    }
}
} // namespace

std::string KJFile::ToLocalPath(const kjchar* path) {
    if (path == nullptr) {
        return std::string();
    }
    QByteArray bytes =
        QString::fromUtf16(path, static_cast<qsizetype>(kjstrlen(path))).toLocal8Bit();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

KJFile::~KJFile() {
    close();
}

int KJFile::open(const kjchar* path, uint8_t mode, uint8_t share, uint32_t perm) {
    if (path == nullptr) {
        return 0;
    }
    // Must come before m_fd is overwritten, or the earlier descriptor would leak. A null path
    // returns above this line and leaves the current file open.
    close();
    m_state = 1;
    m_share = share;
    m_path[0] = 0;
    int flags = OpenFlags(mode);
    size_t len = kjstrlen(path);
    // At most 199 units pass, which leaves room in m_path for the terminator copied below. On
    // refusal m_path stays empty.
    if (flags < 0 || len >= kPathUnits) {
        printf("open failed, mode %d share %d\n", mode, share);
        return 0;
    }
    memcpy(m_path, path, (len + 1) * sizeof(kjchar));
    std::string local = ToLocalPath(m_path);
    // perm takes effect only when the flags include O_CREAT and the file is new. O_CLOEXEC keeps
    // the descriptor out of programs started by exec.
    m_fd = ::open(local.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(perm));
    if (m_fd < 0) {
        printf("open failed, mode %d share %d\n", mode, share);
        perror(local.c_str());
        return 0;
    }
    return 1;
}

int KJFile::close() {
    // Closing an object that holds no descriptor counts as success, so an explicit close followed
    // by the destructor does no harm.
    if (m_fd < 0 || m_state != 1) {
        return 1;
    }
    int fd = m_fd;
    // Cleared before the system call, so a failed close is not tried again on a number that
    // another thread may already have been given.
    m_fd = -1;
    if (::close(fd) != 0) {
        printf("KJFile::close()  failed!\n");
        perror("close");
        return 0;
    }
    m_state = 0;
    return 1;
}

int32_t KJFile::read(void* buffer, uint32_t count) {
    if (m_fd < 0 || buffer == nullptr) {
        return 0;
    }
    // The clamp keeps the count within the signed return type. A single read may deliver less than
    // asked for.
    ssize_t r = ::read(m_fd, buffer, count > INT32_MAX ? INT32_MAX : count);
    if (r < 0) {
        printf("**************KJFile::read****************\n");
        perror("read");
        return -1;
    }
    return static_cast<int32_t>(r);
}

// Same as read: it does not stop at a line end and adds no terminator.
int32_t KJFile::fgets(void* buffer, uint32_t count) {
    return read(buffer, count);
}

int32_t KJFile::write(const void* buffer, uint32_t count) {
    if (m_fd < 0 || buffer == nullptr) {
        return 0;
    }
    ssize_t w =
        WriteAll(m_fd, static_cast<const uint8_t*>(buffer), count > INT32_MAX ? INT32_MAX : count);
    if (w < 0 || static_cast<uint32_t>(w) != count) {
        printf("**************KJFile::write****************\n");
        perror("write");
    }
    fsync(m_fd);
    return static_cast<int32_t>(w);
}

void KJFile::fputs(const char* bytes) {
    if (bytes != nullptr) {
        // The terminating zero is not written, and the caller learns nothing of a failure.
        write(bytes, static_cast<uint32_t>(strlen(bytes)));
    }
}

int KJFile::seek(int32_t offset, uint8_t origin) {
    if (m_fd < 0) {
        return 0;
    }
    int whence;
    // The codes cannot be handed to lseek as they are: KJSEEK_END is 1, the usual value of
    // SEEK_CUR.
    switch (origin) {
    case KJSEEK_BEGIN:
        whence = SEEK_SET;
        break;
    case KJSEEK_END:
        whence = SEEK_END;
        break;
    case KJSEEK_CURRENT:
        whence = SEEK_CUR;
        break;
    default:
        return 0;
    }
    return lseek(m_fd, offset, whence) < 0 ? 0 : 1;
}

uint32_t KJFile::GetLength() const {
    struct stat st {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0) {
        return 0;
    }
    return static_cast<uint32_t>(st.st_size);
}

uint32_t KJFile::GetPosition() const {
    if (m_fd < 0) {
        return 0;
    }
    // Moving by 0 from the current position changes nothing and returns the offset.
    off_t pos = lseek(m_fd, 0, SEEK_CUR);
    return pos < 0 ? 0 : static_cast<uint32_t>(pos);
}

void KJFile::flush() {
    if (m_fd >= 0) {
        fsync(m_fd);
    }
}

_KJTIME KJFile::KJGetFileTime() const {
    struct stat st {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0) {
        return _KJTIME{};
    }
    return ToRecord(st.st_mtime, 0);
}

int KJFile::MoveFile(const kjchar* source, const kjchar* destination) {
    if (source == nullptr || destination == nullptr) {
        return 0;
    }
    std::string from = ToLocalPath(source);
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        perror(from.c_str());
        return 0;
    }
    std::string to = ToLocalPath(destination);
    // kPrivatePerm applies only if the file is created here; an existing destination keeps its
    // permissions. The source is not removed afterwards.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivatePerm);
    if (out < 0) {
        perror(to.c_str());
        ::close(in);
        return 0;
    }
    bool whole = CopyAll(in, out);
    // Pushes the data to storage before CopyWhole renames the file.
    fsync(out);
    ::close(in);
    ::close(out);
    return whole ? 1 : 0;
}

namespace {
// path + ".tmp" into temp (kPathUnits); false when it does not fit.
bool TempName(const kjchar* path, kjchar* temp) {
    static const kjchar kSuffix[] = u".tmp";
    // The sum must leave room for the terminator: 195 + 4 = 199 units fit, 196 + 4 = 200 do not.
    if (path == nullptr || kjstrlen(path) + kjstrlen(kSuffix) >= KJFile::kPathUnits) {
        return false;
    }
    kjstrcpy(temp, path);
    kjstrcat(temp, kSuffix);
    return true;
}
} // namespace

int KJFile::SaveWhole(const kjchar* path, const void* first, uint32_t firstSize,
                      const void* second, uint32_t secondSize) {
    kjchar temp[kPathUnits];
    if (!TempName(path, temp)) {
        return 0;
    }
    KJFile file;
    if (!file.open(temp, KJFILE_WRITE_NEW)) {
        return 0;
    }
    // The second piece is tried only after the first went out whole. A null first with size 0 also
    // passes, because write returns 0 for it, and yields an empty first part.
    bool whole = file.write(first, firstSize) == static_cast<int32_t>(firstSize) &&
                 (secondSize == 0 || file.write(second, secondSize) == static_cast<int32_t>(secondSize));
    // close stands first so that it runs even after a failed write; the descriptor is gone before
    // the temporary file is deleted.
    if (!file.close() || !whole) {
        DelFile(temp);
        return 0;
    }
    return RenameFile(temp, path);
}

int KJFile::CopyWhole(const kjchar* source, const kjchar* destination) {
    kjchar temp[kPathUnits];
    if (!TempName(destination, temp)) {
        return 0;
    }
    if (!MoveFile(source, temp)) {
        // A failed copy may have left part of the data. The result is ignored because the
        // temporary file may never have been created.
        DelFile(temp);
        return 0;
    }
    return RenameFile(temp, destination);
}

int KJFile::DelFile(const kjchar* path) {
    if (path == nullptr) {
        return 0;
    }
    return QFile::remove(QString::fromLocal8Bit(ToLocalPath(path).c_str())) ? 1 : 0;
}

int KJFile::RenameFile(const kjchar* from, const kjchar* to) {
    if (from == nullptr || to == nullptr) {
        return 0;
    }
    // rename replaces an existing target in one step, but only within one file system; the
    // temporary names above therefore stay in the target's folder.
    return rename(ToLocalPath(from).c_str(), ToLocalPath(to).c_str()) == 0 ? 1 : 0;
}

int KJFile::CreateDirectory(const kjchar* path) {
    if (path == nullptr) {
        return 0;
    }
    return mkdir(ToLocalPath(path).c_str(), 0777) == 0 ? 1 : 0;
}

int KJFile::DelDirectory(const kjchar* path) {
    if (path == nullptr) {
        return 0;
    }
    // rmdir removes only an empty folder.
    return rmdir(ToLocalPath(path).c_str()) == 0 ? 1 : 0;
}

uint32_t KJFile::GetTime() {
    // Multiplied in 64 bits, then cut to the low 32: 1,700,000,000 seconds become 3,487,918,080.
    // The value moves in steps of 1000, and unsigned subtraction gives the right gap across a
    // wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(KJClock::Now()) * 1000u);
}

_KJTIME KJFile::KJGetLocalTime() {
    return ToRecord(static_cast<time_t>(KJClock::Now()), 8);
}
