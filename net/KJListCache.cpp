/*
 * Maps a list, class, cover, feed name or URL to one storage path and reads or writes the whole
 * file found there. The Create methods first build their path with the create flag set and then
 * pass it to WriteFile, while a reader has to build the same path with the same builder and
 * arguments to find what was stored. ListPath, Url2Path and FeedPath empty the out buffer before
 * they decide anything, so an empty path is the sign of a failed mapping, and ReadFile and
 * WriteFile both refuse it. No state is kept between calls.
 */
#include "net/KJListCache.h"

#include "core/KJFile.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"
#include "net/KJNetDef.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Room for the names built from numbers: the longest, such as "4294967295.jpg" or
// "maglist_p3.dat", take 14 characters and the closing zero.
constexpr uint32_t kNameUnits = 64;
constexpr char kScheme[] = "http://";

// A null full name becomes an empty string, so callers test out[0] and never a pointer.
void Out(KJPath& path, kjchar* out) {
    const kjchar* full = path.GetFileName();
    kjstrcpy(out, full != nullptr ? full : u"", KJPath::kFullUnits);
}

// Adds a folder to path (made when create is 1); false when the name is refused.
bool AddFolder(KJPath& path, const kjchar* name, uint8_t create) {
    if (path.AddChildPath(name) == nullptr) {
        return false;
    }
    // Callers add one component at a time, so a parent folder is made before its child.
    if (create == 1) {
        KJFile::CreateDirectory(path.GetFolderPath());
    }
    return true;
}

// Widens byte by byte without decoding: byte 0xE4 becomes unit 0x00E4. The cast to uint8_t keeps a
// signed char from turning into 0xFFE4. Longer text is cut at units - 1, so units must be at least
// 1 or the subtraction wraps.
void ToText(const std::string& s, kjchar* out, size_t units) {
    size_t n = s.size() < units - 1 ? s.size() : units - 1;
    for (size_t i = 0; i < n; ++i) {
        out[i] = static_cast<uint8_t>(s[i]);
    }
    out[n] = 0;
}

// Completes path with a file name, cut at kMaxUrl units. A refused name empties out, so a folder
// path is never taken for the file's.
bool FileOf(KJPath& path, const std::string& name, kjchar* out) {
    kjchar text[KJListCache::kMaxUrl + 1];
    ToText(name, text, sizeof text / sizeof text[0]);
    if (path.AddFileName(text) == nullptr) {
        out[0] = 0;
        return false;
    }
    Out(path, out);
    return out[0] != 0;
}

} // namespace

// For example, type 2 with LISTSUB_HOT gives "maglist_f2.dat". Subs 3, 5 and 6 ignore type; the
// other known subs need a type from 1 to 3, and any other pair leaves out empty.
void KJListCache::ListPath(uint8_t type, uint8_t sub, kjchar out[KJPath::kFullUnits],
                           char create) {
    out[0] = 0;
    char name[kNameUnits] = {};
    uint8_t folder = FOLDER_LIST;
    bool typed = type >= 1 && type <= 3;
    if (sub == LISTSUB_P && typed) {
        snprintf(name, sizeof name, "maglist_p%u.dat", type);
    } else if (sub == LISTSUB_HOT && typed) {
        snprintf(name, sizeof name, "maglist_f%u.dat", type);
    } else if (sub == 3) {
        snprintf(name, sizeof name, "maglist_s.dat");
    } else if (sub == LISTSUB_CLASS && typed) {
        snprintf(name, sizeof name, "maglist_c%u.dat", type);
    } else if (sub == 5) {
        snprintf(name, sizeof name, "maglist_f0.dat");
    } else if (sub == 6) {
        snprintf(name, sizeof name, "maglist_b.dat");
        folder = FOLDER_USER_COLL;
    } else {
        return;
    }
    kjchar text[kNameUnits];
    ToText(name, text, kNameUnits);
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, folder, text, out, create);
}

// Shares the list folder with ListPath. A name of digits alone, such as "12.dat", cannot meet a
// "maglist_" name.
void KJListCache::ClassPath(uint16_t classId, kjchar out[KJPath::kFullUnits], char create) {
    char name[kNameUnits] = {};
    snprintf(name, sizeof name, "%u.dat", classId);
    kjchar text[kNameUnits];
    ToText(name, text, kNameUnits);
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_LIST, text, out, create);
}

void KJListCache::CoverPath(uint32_t magId, uint8_t root, kjchar out[KJPath::kFullUnits],
                            char create) {
    char name[kNameUnits] = {};
    snprintf(name, sizeof name, "%u.jpg", magId);
    kjchar text[kNameUnits];
    ToText(name, text, kNameUnits);
    KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_PIC, text, out, create);
}

// A file of length 0 is a success with no bytes. When the file does not open, bytes is left as it
// was; after a short read it holds a partly filled buffer, so go by the result and not by the
// vector's size.
bool KJListCache::ReadFile(const kjchar* path, std::vector<uint8_t>* bytes) {
    KJFile file;
    if (path == nullptr || path[0] == 0 || file.open(path, KJFILE_READ) == 0) {
        return false;
    }
    bytes->assign(file.GetLength(), 0);
    if (bytes->empty()) {
        return true;
    }
    return file.read(bytes->data(), static_cast<uint32_t>(bytes->size())) ==
           static_cast<int32_t>(bytes->size());
}

bool KJListCache::WriteFile(const kjchar* path, const uint8_t* data, uint32_t length) {
    KJFile file;
    if (path == nullptr || path[0] == 0 || file.open(path, KJFILE_WRITE_NEW) == 0) {
        return false;
    }
    return file.write(data, length) == static_cast<int32_t>(length);
}

uint32_t KJListCache::CreateMagListCache(uint8_t type, uint8_t sub, const uint8_t* body,
                                         uint32_t length) {
    if (body == nullptr || length == 0) {
        return 0;
    }
    kjchar path[KJPath::kFullUnits];
    ListPath(type, sub, path, 1);
    // A pair without a cache file arrives here as an empty path, which WriteFile turns into 0.
    return WriteFile(path, body, length) ? 1 : 0;
}

uint32_t KJListCache::CreateMagListCache(uint16_t classId, const uint8_t* body, uint32_t length) {
    if (body == nullptr || length == 0) {
        return 0;
    }
    kjchar path[KJPath::kFullUnits];
    ClassPath(classId, path, 1);
    return WriteFile(path, body, length) ? 1 : 0;
}

uint32_t KJListCache::CreateCoverCache(uint32_t magId, const uint8_t* data, uint32_t length) {
    kjchar path[KJPath::kFullUnits];
    CoverPath(magId, LOC_CARD, path, 1);
    {
        // Checked before data is looked at, so a call without data still answers 1 when the card
        // holds the cover. The scope ends this handle before WriteFile opens the same path.
        KJFile existing;
        // An empty cover is no cover: it is replaced, or it would be asked for again and again.
        if (path[0] != 0 && existing.open(path, KJFILE_READ) != 0 && existing.GetLength() > 0) {
            return 1;
        }
    }
    if (data == nullptr || length == 0) {
        return 0;
    }
    return WriteFile(path, data, length) ? 1 : 0;
}

// Looks on the card and then on the phone, without asking for folders to be made. CreateCoverCache
// checks the card alone, so a cover on the phone counts here but not there.
bool KJListCache::HasCover(uint32_t magId) {
    for (uint8_t root : {LOC_CARD, LOC_PHONE}) {
        kjchar path[KJPath::kFullUnits];
        CoverPath(magId, root, path, 0);
        KJFile file;
        if (path[0] != 0 && file.open(path, KJFILE_READ) != 0 && file.GetLength() > 0) {
            return true;
        }
    }
    return false;
}

// The text after the scheme becomes folders below rss: "host/news/a.xml" ends as
// rss/host/news/a.xml. Anything before the scheme is dropped, and a URL without it gives 0.
uint32_t KJListCache::Url2Path(const char* url, kjchar out[KJPath::kFullUnits], uint8_t create) {
    out[0] = 0;
    const char* at = url != nullptr ? strstr(url, kScheme) : nullptr;
    if (at == nullptr) {
        return 0;
    }
    std::string rest(at + strlen(kScheme));
    KJPath path(LOC_CARD);
    if (!AddFolder(path, u"rss", create)) {
        return 0;
    }
    size_t start = 0;
    for (;;) {
        size_t slash = rest.find('/', start);
        std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos
                                                                          : slash - start);
        // A component of 60 bytes keeps its first 49, which also makes the 50 units of text below
        // enough.
        if (part.size() > kMaxComponent) {
            part.resize(kMaxComponent);
        }
        if (slash == std::string::npos) {
            // The last component is the file; a URL ending in "/" maps to the folder itself.
            if (part.empty()) {
                Out(path, out);
                return out[0] != 0 ? 1 : 0;
            }
            return FileOf(path, part, out) ? 1 : 0;
        }
        // Doubled slashes add no folder: "a//b" maps like "a/b".
        if (!part.empty()) {
            kjchar text[kMaxComponent + 1];
            ToText(part, text, sizeof text / sizeof text[0]);
            if (!AddFolder(path, text, create)) {
                return 0;
            }
        }
        start = slash + 1;
    }
}

// The kind is tested from high to low, so the order of the branches matters: above 9 goes to the
// phone's system/sysmsg, from XMLREQ_NEWS_LIST to 9 the name is taken as a URL, and lower kinds go
// to the card's rss folder.
uint32_t KJListCache::FeedPath(const char* name, uint8_t kind, kjchar out[KJPath::kFullUnits],
                               uint8_t create) {
    out[0] = 0;
    if (name == nullptr) {
        return 0;
    }
    std::string text(name, strnlen(name, kMaxUrl));
    if (kind > 9) {
        KJPath path(LOC_PHONE);
        if (!AddFolder(path, u"system", create) || !AddFolder(path, u"sysmsg", create)) {
            return 0;
        }
        // An empty name is refused, as it would make a file called just ".xml". The other kinds of
        // this branch share one file and ignore the name.
        if (kind == XMLREQ_SYSMSG) {
            return !text.empty() && FileOf(path, text + ".xml", out) ? 1 : 0;
        }
        return FileOf(path, "msglist.xml", out) ? 1 : 0;
    }
    if (kind >= XMLREQ_NEWS_LIST) {
        return Url2Path(text.c_str(), out, create);
    }
    KJPath path(LOC_CARD);
    if (!AddFolder(path, u"rss", create)) {
        return 0;
    }
    if (kind == XMLREQ_DIRECTORY) {
        return FileOf(path, "kjcn.xml", out) ? 1 : 0;
    }
    if (!AddFolder(path, u"groups", create)) {
        return 0;
    }
    return !text.empty() && FileOf(path, text + ".xml", out) ? 1 : 0;
}

uint32_t KJListCache::CreateXMLFile(const char* name, const uint8_t* data, uint32_t length,
                                    uint8_t kind) {
    kjchar path[KJPath::kFullUnits];
    // data is tested first, so a null body makes no folders.
    if (data == nullptr || FeedPath(name, kind, path, 1) == 0) {
        return 0;
    }
    return WriteFile(path, data, length) ? 1 : 0;
}
