// The magazine files stored on the card and in the phone: the found-files list the application
// keeps, and the identity and cover picture of one file. Dispatcher thread (the bookcase); the
// network side reads the found-files list on its worker.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>

class KJImage;
class KJResImage;

// A found file, one block (the texts live behind the record), owned by the found-files list.
struct _LOCAL_MAG_FILE {
    uint32_t magId;  // 0: the scan opens no file
    uint32_t second; // 0
    kjchar* fullPath;
    kjchar* fileName;
};

// The room of the title and issue buffers LoadMagInfo fills, terminator included.
constexpr size_t KJ_MAG_INFO_UNITS = 50;

// Rebuilds the application's found-files list: the "*.tpub" files of the card's save/mag folder,
// then those of the phone's, each folder in name order ignoring case. The arguments are not used.
void FindDownLoadMag(const kjchar* unused1, const kjchar* unused2);
// The phone half: appends the phone's files.
void FindDownLoadMagModule(const kjchar* unused);

// The issue id, title, issue text and cover picture of the file name in save/mag, card first,
// then phone: 1, or 0 when neither opens or the file is damaged. title and issue take at most
// KJ_MAG_INFO_UNITS - 1 units and a terminator; fullPath (KJPath::kFullUnits, may be null) the
// path that opened. A cover that does not decode leaves image as it was.
int LoadMagInfo(const kjchar* name, KJImage* image, kjchar* title, kjchar* issue, uint32_t* magId,
                kjchar* fullPath);
// The same, phone first (byPath 0) or name taken as the full path (byPath non-zero); the sprite
// is given the image at the file's design size.
int LoadMagInfoRes(const kjchar* name, KJImage* image, KJResImage* sprite, kjchar* title,
                   kjchar* issue, uint32_t* magId, kjchar* fullPath, int byPath);
// The cover picture's path of an issue, "<id>.jpg" in the card's save/pic (folders made); out
// has KJPath::kFullUnits units.
void GetMagCoverPath(uint32_t magId, kjchar* out);
