/*
 * Composes paths in two buffers: the folder path, which grows with each child and ends in a slash,
 * and the full path, which is that folder plus an optional file name. A refused part empties the
 * full path and blocks further additions until CleanAllPath, so callers can test the final result
 * alone. Roots pass through DeviceRoot::Map, except the program directory, which is used as set. A
 * card root turns into the phone root when the process-wide probe finds no card.
 */
#include "core/KJPath.h"

#include "core/KJGStatus.h"
#include "core/KJProcessValues.h"
#include "core/kjstr.h"
#include "platform/DeviceRoot.h"

#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char kCardRoot[] = "/mmc/mmca1/Korvalen";
const char kCardProbe[] = "/mmc/mmca1/cardTest";
const char kPhoneRoot[] = "/ezxlocal/download/mystuff/Korvalen";
const char kLogPath[] = "/mmc/mmca1/.system/QTDownLoad/kjreader";

enum : uint8_t { CARD_UNKNOWN = 0, CARD_ABSENT = 1, CARD_PRESENT = 2 };
std::atomic<uint8_t> g_cardState{CARD_UNKNOWN};
char g_modulePath[KJPath::kModuleBytes] = {};

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The phone's own storage always exists on the device; on a fresh device root its parent
// folders are made as well.
void MakeFolders(const std::string& path) {
    // The search starts behind the leading slash, so "/a/b/c" makes "/a" and "/a/b" here and the
    // whole path after the loop. Results are ignored because folders that already exist make mkdir
    // fail harmlessly.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0777);
    }
    mkdir(path.c_str(), 0777);
}

std::string PhoneRoot() {
    std::string root = DeviceRoot::Map(kPhoneRoot);
    if (!IsDirectory(root)) {
        MakeFolders(root);
    }
    return root;
}
} // namespace

KJPath::KJPath(uint8_t root, const kjchar* child, const kjchar* file) {
    SetRoot(root);
    // SetRoot has no case for the log root, so its path is put straight into the full path. The
    // folder path stays empty, and names cannot be added to this root.
    if (root == LOC_LOG) {
        m_full[0] = 0;
        std::string log = DeviceRoot::Map(kLogPath);
        SetRootText(log.c_str(), false);
    }
    if (child != nullptr) {
        AddChildPath(child);
    }
    if (file != nullptr) {
        AddFileName(file);
    }
}

// The flag outlasts the failed call; otherwise a later name could be joined to a path that lacks
// the refused part.
void KJPath::Refuse() {
    m_bad = true;
    m_full[0] = 0;
}

bool KJPath::AppendFolder(const kjchar* units, size_t n) {
    // Using >= keeps one unit for the closing zero, so the folder path holds at most 199 units.
    if (m_length + n >= kFolderUnits) {
        Refuse();
        return false;
    }
    memcpy(m_folder + m_length, units, n * sizeof(kjchar));
    m_length += static_cast<uint32_t>(n);
    m_folder[m_length] = 0;
    // The full path follows the folder at once, which also drops a file name added earlier. The
    // copy fits because m_full is the larger buffer.
    memcpy(m_full, m_folder, (m_length + 1) * sizeof(kjchar));
    return true;
}

void KJPath::SetRootText(const char* path8, bool separator) {
    QString text = QString::fromLocal8Bit(path8);
    if (!separator) {
        auto n = static_cast<size_t>(text.size());
        if (n >= kFullUnits) {
            Refuse();
            return;
        }
        memcpy(m_full, text.utf16(), n * sizeof(kjchar));
        m_full[n] = 0;
        return;
    }
    text += QLatin1Char('/');
    AppendFolder(reinterpret_cast<const kjchar*>(text.utf16()), static_cast<size_t>(text.size()));
}

void KJPath::SetRoot(uint8_t root) {
    m_root = root;
    switch (root) {
    case LOC_PHONE:
        SetRootText(PhoneRoot().c_str(), true);
        break;
    case LOC_CARD:
        // Without a card the stored setting is switched to the phone as well, provided the global
        // state exists already; the path falls back either way.
        if (hasCard()) {
            SetRootText(DeviceRoot::Map(kCardRoot).c_str(), true);
            break;
        }
        if (KJGStatus* status = KJGStatus::PeekInst()) {
            status->GetTulveIni()->storageLocation = STORAGE_PHONE;
        }
        SetRootText(PhoneRoot().c_str(), true);
        break;
    case LOC_MODULE:
        // Without a program directory there is no root 3: refuse rather than fall back to "/".
        if (g_modulePath[0] == 0) {
            Refuse();
            break;
        }
        SetRootText(g_modulePath, true);
        break;
    default:
        break;
    }
}

void KJPath::CleanAllPath(uint8_t root) {
    m_folder[0] = 0;
    m_full[0] = 0;
    m_length = 0;
    m_bad = false;
    if (root >= LOC_PHONE && root <= LOC_MODULE) {
        SetRoot(root);
    }
}

int KJPath::IsSafeName(const kjchar* name) {
    size_t n = kjstrlen(name);
    if (n == 0) {
        return 0;
    }
    for (size_t i = 0; i < n; ++i) {
        kjchar c = name[i];
        if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\') {
            return 0;
        }
        // Two dots in a row are refused anywhere in the name, so "a..b" fails while "a.b" passes.
        if (c == u'.' && i + 1 < n && name[i + 1] == u'.') {
            return 0;
        }
    }
    return 1;
}

KJPath* KJPath::AddChildPath(const kjchar* name) {
    if (name == nullptr) {
        return nullptr;
    }
    size_t n = kjstrlen(name);
    // The extra 1 is the slash. At length 190 a name of 8 units fits (199), and one of 9 is
    // refused (200). Checking both parts ahead means neither append below can fail halfway.
    if (m_root == LOC_LOG || m_bad || !IsSafeName(name) || m_length + n + 1 >= kFolderUnits) {
        Refuse();
        return nullptr;
    }
    AppendFolder(name, n);
    AppendFolder(u"/", 1);
    return this;
}

const kjchar* KJPath::AddFileName(const kjchar* name) {
    if (name == nullptr) {
        return nullptr;
    }
    size_t n = kjstrlen(name);
    // The limit here is the full buffer: behind a folder path of 30 units a name may have up to
    // 249.
    if (m_root == LOC_LOG || m_bad || !IsSafeName(name) || m_length + n >= kFullUnits) {
        Refuse();
        return nullptr;
    }
    memcpy(m_full, m_folder, m_length * sizeof(kjchar));
    memcpy(m_full + m_length, name, n * sizeof(kjchar));
    m_full[m_length + n] = 0;
    return m_full;
}

const kjchar* KJPath::GetFileName() const {
    return m_full;
}

const kjchar* KJPath::GetFolderPath() const {
    // After a refusal m_full is empty, so the caller gets an empty string and not the folder
    // reached before it.
    return m_bad ? m_full : m_folder;
}

int KJPath::SetMudulePath(const char* path) {
    // A refused path leaves the earlier program directory in place.
    if (path == nullptr || strlen(path) >= kModuleBytes) {
        return -1;
    }
    memcpy(g_modulePath, path, strlen(path) + 1);
    return 1;
}

const char* KJPath::GetMudulePath() {
    return g_modulePath;
}

int KJPath::hasCard() {
    uint8_t state = g_cardState.load();
    if (state != CARD_UNKNOWN) {
        return state == CARD_PRESENT ? 1 : 0;
    }
    std::string probe = DeviceRoot::Map(kCardProbe);
    // Creating a file proves that the card can be written to, which the mere presence of its
    // folder would not.
    int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        // The card's root folder is made here because SetRoot creates folders for the phone root
        // alone.
        mkdir(DeviceRoot::Map(kCardRoot).c_str(), 0777);
        g_cardState.store(CARD_PRESENT);
        unlink(probe.c_str());
        return 1;
    }
    MakeFolders(DeviceRoot::Map(kPhoneRoot));
    perror("Phone has no card ");
    g_cardState.store(CARD_ABSENT);
    return 0;
}

void KJPath::ResetProcessState() {
    g_modulePath[0] = 0;
    g_cardState.store(CARD_UNKNOWN);
}

void FindCardPath() {
    // Static storage keeps the marker's address valid after this function returns.
    static const kjchar marker[1] = {0};
    SetSDCardPath(marker);
}
