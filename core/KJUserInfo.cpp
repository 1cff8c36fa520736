/*
 * Keeps the signed-in user's record, account values and private settings, and builds the file
 * paths under which they are stored. Loading goes from the enciphered file through ParseUserRecord
 * into m_base, and WriteBaseUserInfo goes the other way with the same key and field order, so the
 * two must change together. The decimal id text names the user folders, so a new id goes through
 * TakeUserID, which also reloads settings already in memory. GetFullPathFileName assembles the
 * paths in the shared m_path under m_lock.
 */
#include "core/KJUserInfo.h"

#include "core/CRecvPacket.h"
#include "core/CSendPacket.h"
#include "core/KJProcessObject.h"
#include "core/KJTea.h"
#include "core/kjstr.h"

#include <cstring>

#ifndef KJ_USER_RECORD_KEY
#error "KJ_USER_RECORD_KEY (the user record's key text) comes from the build settings"
#endif

namespace {
// The row index is the FOLDER_ value, so rows must keep the order of that enum. A null level is
// skipped; in the three user rows AddFolders first replaces the leading null with the id text.
const kjchar* const kLevels[][2] = {
    {u"login", nullptr},                       // FOLDER_LOGIN
    {u"icon", nullptr},                        // FOLDER_ICON
    {u"install", nullptr}, {nullptr, nullptr}, // FOLDER_ROOT
    {u"save", u"list"},    {u"save", u"pic"},  {u"save", u"mag"},
    {nullptr, u"magini"}, // user folders: the user id comes first
    {nullptr, u"system"},  {nullptr, u"coll"}, {u"system", nullptr},
    {u"temp", nullptr},    {u"rss", nullptr},
};
// There are 13 rows, 0 to 12, so FOLDER_NAMED (13) and larger values add no folder in AddFolders.
constexpr uint8_t kMappedFolders = sizeof(kLevels) / sizeof(kLevels[0]);

const kjchar kLoginName[] = u"login.dat";
const kjchar kPrivateName[] = u"privateini.dat";
constexpr uint32_t kPasswordBytes = 32;
constexpr uint32_t kAccountUnknown = 0xFFFFFFFFu;

// The record key: the build's 7-character key text followed by nine zero bytes.
void RecordKey(uint8_t key[16]) {
    static_assert(sizeof(KJ_USER_RECORD_KEY) == 8, "the user record key text has 7 characters");
    memset(key, 0, 16);
    memcpy(key, KJ_USER_RECORD_KEY, 7);
}

// A stored cipher text fits the 32-byte field only as whole blocks.
bool PlausibleCipherLength(int32_t n) {
    return n > 0 && n <= 32 && n % 8 == 0;
}

// Reads up to size bytes of the file over target; true when the file opened.
bool ReadOver(const kjchar* path, void* target, uint32_t size) {
    KJFile file;
    if (!file.open(path, KJFILE_READ)) {
        return false;
    }
    file.read(target, size);
    return true;
}

bool IsUserFolder(uint8_t folder) {
    return folder == FOLDER_USER_MAGINI || folder == FOLDER_USER_SYSTEM ||
           folder == FOLDER_USER_COLL;
}
} // namespace

namespace {
KJProcessObject<KJUserInfo> g_instance;
} // namespace

KJUserInfo* KJUserInfo::GetInst() {
    return g_instance.Get([] { return new KJUserInfo(); });
}

void KJUserInfo::Reset() { delete g_instance.Take(); }

KJUserInfo::KJUserInfo() : m_path(LOC_PHONE) {
    m_lock.CreateCriSection();
    m_account.valueC = kAccountUnknown;
}

int KJUserInfo::ParseUserRecord(const uint8_t* bytes, uint32_t size, _zBaseUserInof& record) {
    if (bytes == nullptr || size != kRecordBytes) {
        return 0;
    }
    _zBaseUserInof r{};
    uint8_t cipher[kPasswordBytes];
    uint32_t count = 0;
    // The reads follow the file layout: 4 bytes of id, 128 of nickname, 32 of cipher text and 4 of
    // cipher length, 168 in all.
    CRecvPacket in(bytes, size);
    in >> r.userId;
    in.ReadPacket(r.nick, sizeof(r.nick));
    in.ReadPacket(cipher, sizeof(cipher));
    in >> count;
    r.nick[kNickUnits - 1] = 0;
    r.cipherLength = static_cast<int32_t>(count);
    uint8_t key[16];
    RecordKey(key);
    // Starts as zeros so that an implausible length, which skips the deciphering, leaves an empty
    // password.
    uint8_t plain[kPasswordBytes] = {};
    int32_t plainLength = 0;
    if (PlausibleCipherLength(r.cipherLength)) {
        KJTea::xTEADecryptWithKey(cipher, r.cipherLength, key, plain, &plainLength);
    }
    // Ends the text after at most 22 characters, the most that SetPassWord and WriteBaseUserInfo
    // accept.
    plain[kMaxPassword] = 0;
    memcpy(r.password, plain, sizeof(r.password));
    record = r;
    return 1;
}

int KJUserInfo::Initialize(_zBaseUserInof* record) {
    const uint8_t roots[] = {LOC_PHONE, LOC_CARD, LOC_MODULE};
    KJFile file;
    // The first root whose file opens decides; a bad record there ends in 0 without trying the
    // later roots.
    for (uint8_t root : roots) {
        kjchar path[KJPath::kFullUnits];
        GetFullPathFileName(root, FOLDER_LOGIN, kLoginName, path, 0);
        if (file.open(path, KJFILE_READ)) {
            break;
        }
    }
    if (!file.IsOpen() || file.GetLength() != kRecordBytes) {
        return 0;
    }
    uint8_t bytes[kRecordBytes];
    _zBaseUserInof loaded{};
    if (file.read(bytes, kRecordBytes) != static_cast<int32_t>(kRecordBytes) ||
        !ParseUserRecord(bytes, kRecordBytes, loaded)) {
        return 0;
    }
    m_base = loaded;
    TakeUserID(loaded.userId);
    if (record != nullptr) {
        *record = loaded;
    }
    return 1;
}

int KJUserInfo::WriteBaseUserInfo() {
    // Enciphering happens in a copy, because m_base must keep the plain password for GetPassWord.
    _zBaseUserInof copy = m_base;
    size_t length = strnlen(copy.password, sizeof(copy.password));
    if (length > kMaxPassword) {
        return 0;
    }
    if (length > 0) {
        uint8_t key[16];
        RecordKey(key);
        uint8_t cipher[kMaxPassword + KJTea::kMaxGrowth];
        int32_t cipherLength = 0;
        if (!KJTea::xTEAEncryptWithKey(reinterpret_cast<const uint8_t*>(copy.password),
                                       static_cast<int32_t>(length), key, cipher, &cipherLength) ||
            !PlausibleCipherLength(cipherLength)) {
            return 0;
        }
        // Clearing comes first so that no plain text remains behind a short cipher: with 16 cipher
        // bytes the other 16 are zero.
        memset(copy.password, 0, sizeof(copy.password));
        memcpy(copy.password, cipher, static_cast<size_t>(cipherLength));
        copy.cipherLength = cipherLength;
    }
    uint8_t bytes[kRecordBytes];
    CSendPacket out(bytes, sizeof(bytes));
    out << copy.userId;
    out.WritePacket(copy.nick, sizeof(copy.nick));
    out.WritePacket(copy.password, sizeof(copy.password));
    out << static_cast<uint32_t>(copy.cipherLength);
    kjchar path[KJPath::kFullUnits];
    GetFullPathFileName(LOC_PHONE, FOLDER_LOGIN, kLoginName, path, 1);
    KJFile file;
    if (!file.open(path, KJFILE_READ_WRITE_CREATE, 0, KJFile::kPrivatePerm)) {
        return 0;
    }
    return file.write(bytes, out.GetSize()) == static_cast<int32_t>(kRecordBytes) ? 1 : 0;
}

void KJUserInfo::TakeUserID(uint32_t id) {
    // 11 units hold the largest id, 4294967295, with its 10 digits and the closing zero.
    kjchar text[kUserIdUnits];
    KJI2W(id, text, 10);
    bool changed;
    {
        // GetFullPathFileName reads the id text under the same lock. The block ends before
        // LoadPrivateIni, which takes that lock again through GetFullPathFileName and needs the
        // new text in place.
        KJCriLock lock(m_lock);
        m_base.userId = id;
        // kjstrcmp gives 0 for different texts, unlike strcmp.
        changed = kjstrcmp(text, m_userIdText) == 0;
        kjstrcpy(m_userIdText, text);
    }
    // The settings belong to one user: a switch must not write them into another's file.
    if (changed && m_private != nullptr) {
        LoadPrivateIni();
    }
}

void KJUserInfo::SetUserID(uint32_t id) {
    TakeUserID(id);
}

void KJUserInfo::SetUserNick(const kjchar* nick) {
    if (nick == nullptr) {
        return;
    }
    size_t n = kjstrlen(nick);
    if (n > kNickUnits - 1) {
        n = kNickUnits - 1;
    }
    // Zeroing the field supplies the terminator. nick must not point into m_base.nick, which is
    // erased here before the copy.
    memset(m_base.nick, 0, sizeof(m_base.nick));
    memcpy(m_base.nick, nick, n * sizeof(kjchar));
}

int KJUserInfo::SetPassWord(const char* password) {
    if (password == nullptr || strlen(password) > kMaxPassword) {
        return 0;
    }
    memset(m_base.password, 0, sizeof(m_base.password));
    memcpy(m_base.password, password, strlen(password));
    return 1;
}

int KJUserInfo::SetBasicUserInfo(_zBaseUserInof record) {
    // A password field without a zero becomes 31 characters here and is then refused by
    // SetPassWord, before the nickname or id changes.
    record.password[sizeof(record.password) - 1] = 0;
    record.nick[kNickUnits - 1] = 0;
    if (!SetPassWord(record.password)) {
        return 0;
    }
    SetUserNick(record.nick);
    TakeUserID(record.userId);
    return 1;
}

int KJUserInfo::GetBasicUserInfo(_zBaseUserInof& record) const {
    // cipherLength is not copied, so the caller's value stays.
    record.userId = m_base.userId;
    memcpy(record.nick, m_base.nick, sizeof(record.nick));
    memcpy(record.password, m_base.password, sizeof(record.password));
    return 1;
}

void KJUserInfo::SetUserAccount(uint32_t a, uint32_t b, _KJTIME t, uint32_t c) {
    m_account.valueA = a;
    m_account.valueB = b;
    m_account.date = t;
    m_account.valueC = c;
}

// Needs m_private to exist. The object is overwritten in place, so pointers from GetPrivateIni
// stay valid across a user change, while changes not yet written are lost.
void KJUserInfo::LoadPrivateIni() {
    _zTPRIVATEINI fresh{};
    fresh.downloading = 1;
    fresh.autoLogin = 1;
    kjchar path[KJPath::kFullUnits];
    GetFullPathFileName(LOC_PHONE, FOLDER_USER_SYSTEM, kPrivateName, path, 0);
    // Without a file on the phone, the one in the program directory is tried; failing that too,
    // the two defaults above and zeros remain.
    if (!ReadOver(path, &fresh, sizeof(fresh))) {
        GetFullPathFileName(LOC_MODULE, FOLDER_USER_SYSTEM, kPrivateName, path, 0);
        ReadOver(path, &fresh, sizeof(fresh));
    }
    fresh.mobile[sizeof(fresh.mobile) - 1] = 0;
    *m_private = fresh;
}

_zTPRIVATEINI* KJUserInfo::GetPrivateIni() {
    if (m_private == nullptr) {
        m_private = std::make_unique<_zTPRIVATEINI>();
        LoadPrivateIni();
    }
    return m_private.get();
}

int KJUserInfo::WritePrivateIni() {
    _zTPRIVATEINI copy = *GetPrivateIni();
    kjchar path[KJPath::kFullUnits];
    GetFullPathFileName(LOC_PHONE, FOLDER_USER_SYSTEM, kPrivateName, path, 1);
    KJFile file;
    if (!file.open(path, KJFILE_READ_WRITE_CREATE)) {
        return 0;
    }
    return file.write(&copy, sizeof(copy)) == static_cast<int32_t>(sizeof(copy)) ? 1 : 0;
}

// Appends to m_path, so the caller must hold m_lock and have set the root. With create 1,
// FOLDER_PIC makes save first and then save/pic.
bool KJUserInfo::AddFolders(uint8_t folder, char create) {
    if (folder >= kMappedFolders) {
        return true;
    }
    const kjchar* levels[2] = {kLevels[folder][0], kLevels[folder][1]};
    if (IsUserFolder(folder)) {
        levels[0] = m_userIdText;
    }
    for (const kjchar* level : levels) {
        if (level == nullptr) {
            continue;
        }
        if (m_path.AddChildPath(level) == nullptr) {
            return false;
        }
        if (create == 1) {
            KJFile::CreateDirectory(m_path.GetFolderPath());
        }
    }
    return true;
}

void KJUserInfo::GetFullPathFileName(uint8_t root, uint8_t folder, const kjchar* name, kjchar* out,
                                     char create) {
    // The lock covers the whole build and the final copy, since m_path is shared by all callers.
    KJCriLock lock(m_lock);
    m_path.CleanAllPath(root);
    if (name == nullptr || out == nullptr) {
        return;
    }
    // Cleared before the checks, so each early return below leaves an empty path.
    out[0] = 0;
    kjchar local[kNameUnits];
    size_t n = kjstrlen(name);
    if (n >= kNameUnits || !KJPath::IsSafeName(name)) {
        return;
    }
    memcpy(local, name, (n + 1) * sizeof(kjchar));
    if (IsUserFolder(folder) && m_userIdText[0] == 0) {
        return;
    }
    if (!AddFolders(folder, create)) {
        return;
    }
    // AddFolders makes no directory for FOLDER_ROOT, so the root is made here.
    if (create == 1 && folder != FOLDER_NAMED) {
        KJFile::CreateDirectory(m_path.GetFolderPath());
    }
    const kjchar* full = m_path.AddFileName(local);
    if (full == nullptr) {
        return;
    }
    if (create == 1 && folder == FOLDER_NAMED) {
        KJFile::CreateDirectory(full);
    }
    kjstrcpy(out, full);
}
