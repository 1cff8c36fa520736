#include "core/KJUserInfo.h"

#include "core/kjstr.h"

#include <cstring>

namespace {
const kjchar* const kLevels[][2] = {
    {u"login", nullptr},                       // FOLDER_LOGIN
    {u"icon", nullptr},                        // FOLDER_ICON
    {u"install", nullptr}, {nullptr, nullptr}, // FOLDER_ROOT
    {u"save", u"list"},    {u"save", u"pic"},  {u"save", u"mag"},
    {nullptr, u"magini"}, // user folders: the user id comes first
    {nullptr, u"system"},  {nullptr, u"coll"}, {u"system", nullptr},
    {u"temp", nullptr},    {u"rss", nullptr},
};
constexpr uint8_t kMappedFolders = sizeof(kLevels) / sizeof(kLevels[0]);

bool IsUserFolder(uint8_t folder) {
    return folder == FOLDER_USER_MAGINI || folder == FOLDER_USER_SYSTEM ||
           folder == FOLDER_USER_COLL;
}
} // namespace

KJUserInfo* KJUserInfo::GetInst() {
    static KJUserInfo* inst = new KJUserInfo();
    return inst;
}

KJUserInfo::KJUserInfo() : m_path(LOC_PHONE) {
    m_lock.CreateCriSection();
}

void KJUserInfo::SetUserID(uint32_t id) {
    KJCriLock lock(m_lock);
    m_base.userId = id;
    KJI2W(id, m_userIdText, 10);
}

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
    KJCriLock lock(m_lock);
    m_path.CleanAllPath(root);
    if (name == nullptr || out == nullptr) {
        return;
    }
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
