// Page collections and the local magazine list on real files in the device root.
#include "core/KJBytes.h"
#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJImage.h"
#include "core/KJPath.h"
#include "core/KJStoredMag.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "magazine/CollSave.h"
#include "magazine/KJLocalMagMan.h"
#include "tests/magazine/KJMagFiles.h"
#include "tests/support/KJProgramDirFixture.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
// A PNG of w x h in one colour.
std::string Png(int w, int h, QRgb colour) {
    // RGB32 has no alpha of its own, so pixels read back with the top byte set and the tests mask
    // it off.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A page record: page id at 8, kind at 16, then the background chunk "BLAC" with its length
// (picture + 4) and four bytes before the picture.
std::string Record(uint32_t pageId, const std::string& picture, const char* tag = "BLAC") {
    // The picture starts at 29: tag at 17, length at 21, four more bytes at 25. A 100-byte picture
    // is stored with length 104, and an empty one with 4.
    std::string r(29, '\0');
    KJPut32(&r[8], pageId);
    r[16] = 1;
    memcpy(&r[17], tag, 4);
    KJPut32(&r[21], static_cast<uint32_t>(picture.size() + 4));
    return r + picture;
}

class CollSaveTest : public KJDeviceRootFixture {
protected:
    void SetUp() override {
        KJDeviceRootFixture::SetUp();
        KJUserInfo::GetInst()->SetUserID(77);
        // File() builds its paths for LOC_CARD, so the collection has to be stored on the card for
        // the tests to find what it wrote.
        KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) { ini.storageLocation = 1; });
    }
    // The host path of collection file n on the card.
    std::string File(uint32_t n) const {
        kjchar name[CollSave::kNameUnits];
        CollSave::GetCurrentFileName(name, n);
        kjchar path[KJPath::kFullUnits] = {};
        KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_USER_COLL, name, path, 0);
        // Narrows each UTF-16 unit to one char, which holds only for ASCII paths.
        return std::string(path, path + std::char_traits<char16_t>::length(path));
    }
    int Add(const std::string& record) {
        return coll.AddPage(reinterpret_cast<const uint8_t*>(record.data()),
                            static_cast<uint32_t>(record.size()));
    }
    CollSave coll;
};

TEST_F(CollSaveTest, NamesAndHeader) {
    kjchar name[CollSave::kNameUnits];
    // This call takes a page index and File() a file number. With 100 pages to a file, index 1234
    // belongs to file 1234 / 100 = 12.
    CollSave::GetIndexFileName(name, 1234);
    EXPECT_EQ(std::u16string(name), u"COLL12.tpub");
    ASSERT_EQ(coll.CreateNewSave(0), 1);
    std::string bytes = KJReadFile(File(0));
    // The header is 56 bytes of fields and 904 bytes of 0xFF, 960 in all. The page count is the
    // 16-bit value at 20, and the entries start at 56.
    ASSERT_EQ(bytes.size(), CollSave::kHeaderBytes);
    EXPECT_EQ(bytes.substr(0, 4), "KJAG");
    EXPECT_EQ(KJGet32(&bytes[4]), 0u);
    EXPECT_EQ(KJGet32(&bytes[8]), 0xFFFFFFFFu);
    EXPECT_EQ(KJGet16(&bytes[20]), 0);
    EXPECT_EQ(KJGet32(&bytes[22]), 2u);
    EXPECT_EQ(KJGet16(&bytes[28]), 240);
    EXPECT_EQ(KJGet16(&bytes[30]), 320);
    EXPECT_EQ(KJGet32(&bytes[48]), 0xFFFFFFFFu);
    EXPECT_EQ(KJGet32(&bytes[52]), 0u);
    EXPECT_EQ(bytes.substr(56), std::string(904, '\xFF'));
}

TEST_F(CollSaveTest, TheHundredAndFirstPageStartsTheSecondFile) {
    const std::string small = Record(7, Png(2, 2, 0xFF0000));
    // A hundred pages fill file 0 exactly. File 1 must not exist yet, because it is the next add
    // that creates it.
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(Add(small), 1) << i;
    }
    EXPECT_FALSE(std::filesystem::exists(File(1)));
    // Another size and colour than the first hundred, so a page fetched from the wrong file shows
    // at once.
    ASSERT_EQ(Add(Record(500, Png(6, 4, 0x00FF00))), 1);
    ASSERT_TRUE(std::filesystem::exists(File(1)));
    EXPECT_EQ(coll.Length(), 101u);
    std::string second = KJReadFile(File(1));
    EXPECT_EQ(KJGet16(&second[20]), 1);
    // An entry is the record's offset followed by its page id. The first record of a file lies
    // directly behind the header, at 960.
    EXPECT_EQ(KJGet32(&second[56]), CollSave::kHeaderBytes) << "entry 0 points past the header";
    EXPECT_EQ(KJGet32(&second[60]), 500u);
    KJImage image;
    // Page indexes run on across files: 99 is the last entry of file 0 and 100 the first of file
    // 1. Index 101 falls in file 1 behind its only entry, and 250 in file 2, which does not exist.
    ASSERT_EQ(coll.GetPage(&image, 100), 1);
    EXPECT_EQ(image.width(), 6);
    EXPECT_EQ(image.GetPixmap()->pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
    ASSERT_EQ(coll.GetPage(&image, 99), 1);
    EXPECT_EQ(image.width(), 2);
    EXPECT_EQ(coll.GetPage(&image, 101), 0) << "no entry";
    EXPECT_EQ(coll.GetPage(&image, 250), 0) << "no file";
}

TEST_F(CollSaveTest, AnEntryWithoutABackgroundGivesNothing) {
    // AddPage accepts a record without a usable background, so it is GetPage that has to find the
    // wrong tag or the missing picture and answer 0.
    ASSERT_EQ(Add(Record(1, Png(2, 2, 0), "TEXT")), 1);
    ASSERT_EQ(Add(Record(2, "")), 1); // a chunk of 4: no picture
    KJImage image;
    EXPECT_EQ(coll.GetPage(&image, 0), 0);
    EXPECT_EQ(coll.GetPage(&image, 1), 0);
}

TEST_F(CollSaveTest, HostileFilesFailCleanly) {
    const std::string page = Record(9, Png(3, 3, 0x0000FF));
    // Each case spoils one field of a file with one good page: the count at 20, the record offset
    // of entry 0 at 56, or the chunk length at 21 within the first record, which starts at 960.
    struct Damage {
        const char* name;
        uint32_t at;
        uint32_t value;
        int width; // 2 bytes at 'at' when 16, else 4
        int added; // AddPage's answer afterwards
        int read;  // GetPage(0)'s answer afterwards
    } damages[] = {
        {"count 100", 20, 100, 16, 0, 1},
        {"count 65535", 20, 65535, 16, 0, 1},
        {"record offset past the end", 56, 0x7FFFFFF0, 32, 1, 0},
        {"record offset 0", 56, 0, 32, 1, 0},
        {"chunk length past the end", 960 + 21, 0xFFFFFFF0, 32, 1, 0},
        {"chunk length 4", 960 + 21, 4, 32, 1, 0},
        {"chunk length 0", 960 + 21, 0, 32, 1, 0},
    };
    for (const Damage& d : damages) {
        // Starts each case from a new file, so the damage of the case before does not carry over.
        std::filesystem::remove(File(0));
        ASSERT_EQ(Add(page), 1) << d.name;
        std::string bytes = KJReadFile(File(0));
        d.width == 16 ? KJPut16(&bytes[d.at], static_cast<uint16_t>(d.value))
                      : KJPut32(&bytes[d.at], d.value);
        KJWriteFile(File(0), bytes);
        const std::string before = KJReadFile(File(0));
        {
            // The scope closes the file before the checks below read it again.
            KJFile file;
            ASSERT_EQ(file.open(KJText(File(0)).c_str(), KJFILE_READ_WRITE), 1);
            EXPECT_EQ(coll.AddPage(&file, reinterpret_cast<const uint8_t*>(page.data()),
                                   static_cast<uint32_t>(page.size())),
                      d.added)
                << d.name;
        }
        // An entry for page 65535 would lie at 56 + 8 * 65535 = 524336, far behind the 960-byte
        // header and among the page records. A refused add must therefore leave the header as it
        // was.
        if (d.added == 0) {
            EXPECT_EQ(KJReadFile(File(0)).substr(0, CollSave::kHeaderBytes),
                      before.substr(0, CollSave::kHeaderBytes))
                << d.name << ": no page record written over";
        }
        KJImage image;
        // A bad count stops adding but leaves entry 0 readable; a bad offset or chunk length stops
        // reading page 0 but not adding.
        EXPECT_EQ(coll.GetPage(&image, 0), d.read) << d.name;
    }
    // Counts that do not add up never make an existing file anew.
    std::filesystem::remove(File(0));
    // File 0 holds no pages while file 1 claims 100. File 1 must come through byte for byte, since
    // creating it again would wipe what it holds.
    ASSERT_EQ(coll.CreateNewSave(0), 1);
    ASSERT_EQ(coll.CreateNewSave(1), 1);
    std::string full = KJReadFile(File(1));
    KJPut16(&full[20], 100);
    KJWriteFile(File(1), full);
    EXPECT_EQ(Add(page), 0);
    EXPECT_EQ(KJReadFile(File(1)), full);

    // A file cut inside its header takes nothing and gives nothing.
    std::filesystem::remove(File(1));
    // These 34 bytes have the right mark and reach past the count, which is 0, so only the missing
    // rest of the 960-byte header gives the file away.
    KJWriteFile(File(0), std::string("KJAG", 4) + std::string(30, '\0'));
    EXPECT_EQ(Add(page), 0);
    KJImage image;
    EXPECT_EQ(coll.GetPage(&image, 0), 0);
}

TEST_F(CollSaveTest, TheLocalListHoldsOneEntryPerFoundFile) {
    // The list belongs to the KJTulVe singleton, and the size check below counts on it being empty
    // before the three appends.
    KJCommList* found = KJTulVe::GetInst()->GetLocalMagList();
    for (uint32_t id : {11u, 12u, 13u}) {
        auto* file = KJCommList::NewValue<_LOCAL_MAG_FILE>();
        file->magId = id;
        found->Append(file);
    }
    KJLocalMagMan::GetInst()->SetData2File();
    kjchar path[KJPath::kFullUnits] = {};
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_LIST, u"LOCAL_MAG_INFO.dat", path,
                                               0);
    std::string bytes = KJReadFile(std::string(path, path + std::char_traits<char16_t>::length(path)));
    ASSERT_EQ(bytes.size(), 3 * KJLocalMagMan::kEntryBytes);
    for (uint32_t i = 0; i < 3; ++i) {
        // Entries are 16 bytes apart with the id in front. Bytes 8 to 15 must be zero, because a
        // memory address would mean nothing once read back from disk.
        EXPECT_EQ(KJGet32(&bytes[16 * i]), 11 + i);
        EXPECT_EQ(bytes.substr(16 * i + 8, 8), std::string(8, '\0')) << "no pointers in the file";
    }
}
} // namespace
