/*
 * Checks how magazine files in the card's and the phone's save folders are listed, and how title,
 * issue, id and cover are read from one of them. Each test first writes its files below the
 * fixture's root, then calls the search or load function and compares the results as narrow text.
 * The search leaves its results in a list owned by the KJTulVe singleton, so the list must be read
 * after the search that fills it. The load functions hand their results back through pointers.
 */
#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJImage.h"
#include "core/KJPath.h"
#include "core/KJResImage.h"
#include "core/KJStoredMag.h"
#include "core/KJTulVe.h"
#include "tests/support/KJProgramDirFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const std::string kCardMag = "/mmc/mmca1/Korvalen/save/mag/";
const std::string kPhoneMag = "/ezxlocal/download/mystuff/Korvalen/save/mag/";

std::string Fixture(const std::string& name) {
    return KJReadFile(std::string(KJ_STORED_FIXTURES) + "/" + name);
}

// Keeps the low byte of each unit, which is enough for the ASCII names and titles used here; a
// null pointer gives an empty string.
std::string Narrow(const kjchar* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}
} // namespace

class KJStoredMagTest : public KJProgramDirFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, because the card's directory is made below the root it
        // provides.
        KJProgramDirFixture::SetUp();
        fs::create_directories(Root() + "/mmc/mmca1");
    }
    // Reads the list as the last search left it, in list order. It also checks that a file found
    // by name alone has zero in magId and second. The full paths are added when the caller passes
    // a vector for them.
    std::vector<std::string> Found(std::vector<std::string>* paths = nullptr) {
        std::vector<std::string> names;
        for (uint16_t i = 0; i < list->Length(); ++i) {
            auto* f = static_cast<_LOCAL_MAG_FILE*>(list->Value(i));
            EXPECT_EQ(f->magId, 0u);
            EXPECT_EQ(f->second, 0u);
            names.push_back(Narrow(f->fileName));
            if (paths != nullptr) {
                paths->push_back(Narrow(f->fullPath));
            }
        }
        return names;
    }

    // The same list object that the search fills; it belongs to the singleton and is not freed
    // here.
    KJCommList* list = KJTulVe::GetInst()->GetLocalMagList();
};

TEST_F(KJStoredMagTest, CardBeforePhoneEachInNameOrderIgnoringCase) {
    for (const char* name : {"b.tpub", "A.TPUB", "same.tpub", "C.tpub", "notes.txt"}) {
        WriteDeviceFile(kCardMag + name, "x");
    }
    for (const char* name : {"same.tpub", "Z.TPUB", "a2.tpub"}) {
        WriteDeviceFile(kPhoneMag + name, "x");
    }
    // A directory whose name ends in .tpub is listed like a file, while notes.txt above is left
    // out.
    fs::create_directories(Root() + kPhoneMag + "folder.tpub");
    std::vector<std::string> paths;
    FindDownLoadMag(nullptr, nullptr);
    EXPECT_EQ(Found(&paths), (std::vector<std::string>{"A.TPUB", "b.tpub", "C.tpub", "same.tpub",
                                                         "a2.tpub", "folder.tpub", "same.tpub",
                                                         "Z.TPUB"}));
    // The name same.tpub is in both folders and is listed twice; the paths tell the card's entry,
    // at index 3, from the phone's, at index 6.
    EXPECT_EQ(paths[3], Root() + kCardMag + "same.tpub");
    EXPECT_EQ(paths[6], Root() + kPhoneMag + "same.tpub");

    fs::remove(Root() + kCardMag + "b.tpub");
    FindDownLoadMag(nullptr, nullptr);
    // Eight entries less the removed one make 7; adding to the old list would give 15.
    EXPECT_EQ(list->Length(), 7) << "the list is emptied first";
}

// One stored file and what loading it must give. With result 0 the title is not compared.
struct InfoCase {
    const char* name;
    const char* fixture;
    int result;
    std::string title;
};

class KJMagInfoTest : public KJStoredMagTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(KJMagInfoTest, ReadsIdentityAndCover) {
    WriteDeviceFile(kCardMag + "m.tpub", Fixture(GetParam().fixture));
    KJImage image;
    kjchar title[KJ_MAG_INFO_UNITS];
    kjchar issue[KJ_MAG_INFO_UNITS];
    kjchar path[KJPath::kFullUnits] = {};
    uint32_t id = 0;
    ASSERT_EQ(LoadMagInfo(u"m.tpub", &image, title, issue, &id, path), GetParam().result);
    // Checked before the early return: the path is filled in for a damaged file too, because the
    // file was found even though its contents were refused.
    EXPECT_EQ(Narrow(path), Root() + kCardMag + "m.tpub");
    if (GetParam().result == 0) {
        return;
    }
    EXPECT_EQ(id, 4242u);
    EXPECT_EQ(Narrow(title), GetParam().title);
    // The untitled file is expected to have no issue text either.
    EXPECT_EQ(Narrow(issue), GetParam().title.empty() ? "" : "No.5");
    EXPECT_EQ(image.width(), 6);
    EXPECT_EQ(image.height(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KJMagInfoTest,
    ::testing::Values(InfoCase{"Good", "good.tpub", 1, "Weekly"},
                      InfoCase{"LongTitle", "long_title.tpub", 1, std::string(KJ_MAG_INFO_UNITS - 1, 'T')},
                      InfoCase{"Untitled", "untitled.tpub", 1, ""},
                      InfoCase{"CoverLength4", "cover_length_4.tpub", 0, ""},
                      InfoCase{"CoverPastEnd", "cover_past_end.tpub", 0, ""},
                      InfoCase{"NoCoverChunk", "no_cover_chunk.tpub", 0, ""},
                      InfoCase{"NoPageRecord", "no_page_record.tpub", 0, ""},
                      InfoCase{"CutInCover", "cut_in_cover.tpub", 0, ""}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

TEST_F(KJStoredMagTest, PhoneCopyWhenTheCardHasNone) {
    kjchar path[KJPath::kFullUnits] = {};
    // With no file in either folder the result is 0, and null is accepted for every output.
    EXPECT_EQ(LoadMagInfo(u"m.tpub", nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    WriteDeviceFile(kPhoneMag + "m.tpub", Fixture("good.tpub"));
    uint32_t id = 0;
    EXPECT_EQ(LoadMagInfo(u"m.tpub", nullptr, nullptr, nullptr, &id, path), 1);
    EXPECT_EQ(id, 4242u);
    EXPECT_EQ(Narrow(path), Root() + kPhoneMag + "m.tpub");
}

TEST_F(KJStoredMagTest, ResourceFormSizesTheSprite) {
    std::string full = Root() + "/anywhere/m.tpub";
    WriteDeviceFile("/anywhere/m.tpub", Fixture("good.tpub"));
    std::u16string wide(full.begin(), full.end());
    KJImage image;
    // The sprite starts with no width or height, so the size checked below must come from the
    // load.
    KJResImage sprite(nullptr, _zTRECT{3, 4, 0, 0});
    kjchar title[KJ_MAG_INFO_UNITS];
    EXPECT_EQ(LoadMagInfoRes(wide.c_str(), &image, &sprite, title, nullptr, nullptr, nullptr, 1), 1);
    EXPECT_EQ(Narrow(title), "Weekly");
    EXPECT_EQ(sprite.GetImage(), &image);
    // The sprite gets 240 by 320, not the 6 by 4 pixels of the cover in this fixture.
    EXPECT_EQ(sprite.GetRect()->w, 240);
    EXPECT_EQ(sprite.GetRect()->h, 320);
    // With 0 as the last argument the bare name is not found: the one m.tpub of this test lies
    // outside both save folders.
    EXPECT_EQ(LoadMagInfoRes(u"m.tpub", &image, &sprite, title, nullptr, nullptr, nullptr, 0), 0);
}

TEST_F(KJStoredMagTest, CoverPathInTheCardsPictureFolder) {
    kjchar path[KJPath::kFullUnits];
    GetMagCoverPath(7, path);
    EXPECT_EQ(Narrow(path), Root() + "/mmc/mmca1/Korvalen/save/pic/7.jpg");
    // SetUp makes only the card's top directory, so the picture folder must have been created by
    // the call.
    EXPECT_TRUE(fs::is_directory(Root() + "/mmc/mmca1/Korvalen/save/pic"));
}
