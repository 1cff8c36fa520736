/*
 * Checks how a root, a folder number and a file name become a full path, mostly through the user
 * object and in places on the path builder itself. The root chooses the phone, card, program or
 * log directory, and the folder number adds fixed or per-user levels below it. A refusal shows as
 * an empty string, and even with creation asked for it must leave the tree on disk unchanged. The
 * card is probed once and the answer kept, so a test has to insert the card before its first card
 * path.
 */
#include "core/KJPath.h"
#include "core/KJGStatus.h"
#include "core/KJProcessValues.h"
#include "core/KJUserInfo.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJTestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

class KJPathTest : public KJProgramDirFixture {
protected:
    std::string Full(uint8_t root, uint8_t folder, const std::u16string& name, char create) {
        kjchar out[KJPath::kFullUnits];
        // Seeds the buffer so that an empty result proves the call wrote one.
        out[0] = u'?';
        KJUserInfo::GetInst()->GetFullPathFileName(root, folder, name.c_str(), out, create);
        return KJU8(out);
    }
    std::string Phone() const { return Root() + "/ezxlocal/download/mystuff/Korvalen/"; }
    std::string Card() const { return Root() + "/mmc/mmca1/Korvalen/"; }
    void InsertCard() const { fs::create_directories(Root() + "/mmc/mmca1"); }
    // Every entry under the device root, relative to it.
    std::set<std::string> Tree() const {
        std::set<std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(Root())) {
            all.insert(e.path().string().substr(Root().size()));
        }
        return all;
    }
};

TEST_F(KJPathTest, UserSystemFolderOnThePhone) {
    KJUserInfo::GetInst()->SetUserID(42);
    EXPECT_EQ(Full(LOC_PHONE, FOLDER_USER_SYSTEM, u"privateini.dat", 0),
              Phone() + "42/system/privateini.dat");
}

TEST_F(KJPathTest, FolderMapTable) {
    KJUserInfo::GetInst()->SetUserID(7);
    struct Case {
        uint8_t folder;
        const char* sub;
    } cases[] = {
        {FOLDER_LOGIN, "login/"},
        {FOLDER_ICON, "icon/"},
        {FOLDER_INSTALL, "install/"},
        {FOLDER_ROOT, ""},
        {FOLDER_LIST, "save/list/"},
        {FOLDER_PIC, "save/pic/"},
        {FOLDER_MAG, "save/mag/"},
        {FOLDER_USER_MAGINI, "7/magini/"},
        {FOLDER_USER_SYSTEM, "7/system/"},
        {FOLDER_USER_COLL, "7/coll/"},
        {FOLDER_SYSTEM, "system/"},
        {FOLDER_TEMP, "temp/"},
        {FOLDER_RSS, "rss/"},
        {FOLDER_NAMED, ""},
        {14, ""},
        {200, ""},
        {255, ""},
    };
    // The numbers 14, 200 and 255 name no folder and fall back to the root itself.
    for (const auto& c : cases) {
        EXPECT_EQ(Full(LOC_PHONE, c.folder, u"f.dat", 0), Phone() + c.sub + "f.dat")
            << int(c.folder);
        EXPECT_EQ(Full(LOC_MODULE, c.folder, u"f.dat", 0), ModuleDir() + "/" + c.sub + "f.dat")
            << int(c.folder);
    }
    // Root 9 is not a known one, so the path starts at the folder and is relative.
    EXPECT_EQ(Full(9, FOLDER_ICON, u"f.dat", 0), "icon/f.dat");
}

TEST_F(KJPathTest, BuilderIsResetForEveryCall) {
    std::string a = Full(LOC_PHONE, FOLDER_MAG, u"a.tpub", 0);
    std::string b = Full(LOC_PHONE, FOLDER_MAG, u"bb.tpub", 0);
    EXPECT_EQ(a, Phone() + "save/mag/a.tpub");
    EXPECT_EQ(b, Phone() + "save/mag/bb.tpub");
}

TEST_F(KJPathTest, CardRootWhenTheCardTakesTheProbe) {
    InsertCard();
    EXPECT_EQ(Full(LOC_CARD, FOLDER_MAG, u"m.tpub", 1), Card() + "save/mag/m.tpub");
    EXPECT_TRUE(fs::is_directory(Card() + "save/mag"));
    // The probe's own file must be gone again afterwards.
    EXPECT_FALSE(fs::exists(Root() + "/mmc/mmca1/cardTest"));
    EXPECT_EQ(KJPath::hasCard(), 1);
}

TEST_F(KJPathTest, NoCardFallsBackToThePhoneAndMarksTheStorage) {
    KJGStatus::GetInst()->ChangeTulveIni(
        [&](_zTTULVEINI& ini) { ini.storageLocation = STORAGE_CARD; });
    EXPECT_EQ(Full(LOC_CARD, FOLDER_PIC, u"1.jpg", 0), Phone() + "save/pic/1.jpg");
    EXPECT_EQ(KJGStatus::GetInst()->GetTulveIni().storageLocation, STORAGE_PHONE);
    // Set again to show that the storage is put back on a later call too, when the probe is no
    // longer repeated.
    KJGStatus::GetInst()->ChangeTulveIni(
        [&](_zTTULVEINI& ini) { ini.storageLocation = STORAGE_CARD; });
    Full(LOC_CARD, FOLDER_PIC, u"1.jpg", 0);
    EXPECT_EQ(KJGStatus::GetInst()->GetTulveIni().storageLocation, STORAGE_PHONE);
}

TEST_F(KJPathTest, CardIsProbedOncePerProcess) {
    EXPECT_EQ(KJPath::hasCard(), 0);
    // A card that appears after the first probe is not noticed, and no second probe file is left
    // behind.
    InsertCard();
    EXPECT_EQ(KJPath::hasCard(), 0);
    EXPECT_EQ(Full(LOC_CARD, FOLDER_ROOT, u"x", 0), Phone() + "x");
    EXPECT_FALSE(fs::exists(Root() + "/mmc/mmca1/cardTest"));
}

TEST_F(KJPathTest, UserFolderWithoutUserIsEmptyAndCreatesNothing) {
    // Created ahead of the snapshot so that its own start-up cannot show up as a difference.
    KJUserInfo::GetInst();
    std::set<std::string> before = Tree();
    for (uint8_t folder : {FOLDER_USER_MAGINI, FOLDER_USER_SYSTEM, FOLDER_USER_COLL}) {
        EXPECT_EQ(Full(LOC_PHONE, folder, u"123.dat", 1), "") << int(folder);
    }
    EXPECT_EQ(Tree(), before);
}

TEST_F(KJPathTest, CreationMakesEachLevelOnlyWhenAsked) {
    Full(LOC_PHONE, FOLDER_LIST, u"list.dat", 0);
    EXPECT_FALSE(fs::exists(Phone() + "save"));
    EXPECT_EQ(Full(LOC_PHONE, FOLDER_LIST, u"list.dat", 1), Phone() + "save/list/list.dat");
    EXPECT_TRUE(fs::is_directory(Phone() + "save/list"));
    EXPECT_FALSE(fs::exists(Phone() + "save/list/list.dat"));
}

TEST_F(KJPathTest, RootAndFolder200Agree) {
    EXPECT_EQ(Full(LOC_PHONE, FOLDER_ROOT, u"c.jpg", 0), Full(LOC_PHONE, 200, u"c.jpg", 0));
    EXPECT_EQ(Full(LOC_MODULE, FOLDER_ROOT, u"c.jpg", 0), Full(LOC_MODULE, 200, u"c.jpg", 0));
}

TEST_F(KJPathTest, NamedFolderIsMadeUnderTheRoot) {
    // Here the name is the directory to make, not a file inside one.
    EXPECT_EQ(Full(LOC_PHONE, FOLDER_NAMED, u"books", 1), Phone() + "books");
    EXPECT_TRUE(fs::is_directory(Phone() + "books"));
}

TEST_F(KJPathTest, NamesFromOutsideAreRefused) {
    KJUserInfo::GetInst()->SetUserID(5);
    // Empty names, either kind of slash, two dots in a row, control characters and delete are
    // refused. The last name begins with a zero unit, so through c_str() it reads as empty.
    const std::u16string refused[] = {
        u"",
        u"a/b",
        u"/etc",
        u"a\\b",
        u"..",
        u"../x",
        u"a..b",
        u"x\ny",
        u"tab\t",
        u"del\x7f",
        std::u16string(1, u'\0') + u"x",
    };
    std::set<std::string> before = Tree();
    for (const auto& name : refused) {
        EXPECT_EQ(KJPath::IsSafeName(name.c_str()), 0) << KJU8(name.c_str());
        for (uint8_t folder : {FOLDER_ROOT, FOLDER_MAG, FOLDER_USER_SYSTEM, FOLDER_NAMED}) {
            EXPECT_EQ(Full(LOC_PHONE, folder, name, 1), "") << KJU8(name.c_str());
        }
    }
    EXPECT_EQ(Tree(), before);
    EXPECT_EQ(KJPath::IsSafeName(nullptr), 0);
    for (const char16_t* ok : {u"No.5.tpub", u".hidden", u"\x5468\x520a", u"a b.jpg"}) {
        EXPECT_EQ(KJPath::IsSafeName(ok), 1) << KJU8(ok);
    }
    // A refused child empties the builder and it stays empty: a later good file name gives null
    // too.
    KJPath path(LOC_PHONE, u"save");
    EXPECT_EQ(path.AddChildPath(u".."), nullptr);
    EXPECT_EQ(KJU8(path.GetFileName()), "");
    EXPECT_EQ(path.AddFileName(u"x"), nullptr);
}

TEST_F(KJPathTest, PathsThatDoNotFitComeOutEmpty) {
    EXPECT_EQ(Full(LOC_PHONE, FOLDER_ROOT, std::u16string(KJUserInfo::kNameUnits, u'n'), 1), "");
    // Characters left for the name after the terminating zero and the fixed folders, so a name of
    // this length fills the buffer exactly and one more character gives an empty path.
    size_t room = KJPath::kFullUnits - 1 - Phone().size() - std::string("save/mag/").size();
    std::u16string fits(room, u'm');
    EXPECT_EQ(Full(LOC_PHONE, FOLDER_MAG, fits, 0).size(), KJPath::kFullUnits - 1);
    EXPECT_EQ(Full(LOC_PHONE, FOLDER_MAG, fits + u"m", 0), "");

    // Gives a path of kFolderUnits - 2 characters: a closing slash and the terminating zero still
    // fit, but not the icon level.
    std::string deep = Root() + "/" + std::string(KJPath::kFolderUnits - 3 - Root().size(), 'd');
    fs::create_directories(deep);
    ASSERT_EQ(KJPath::SetMudulePath(deep.c_str()), 1);
    EXPECT_EQ(Full(LOC_MODULE, FOLDER_ROOT, u"f", 0), deep + "/f");
    EXPECT_EQ(Full(LOC_MODULE, FOLDER_ICON, u"f", 1), "");
    EXPECT_FALSE(fs::exists(deep + "/icon"));
}

TEST_F(KJPathTest, ProgramDirectoryIsSetOnce) {
    EXPECT_EQ(KJPath::SetMudulePath(nullptr), -1);
    EXPECT_EQ(KJPath::SetMudulePath(std::string(KJPath::kModuleBytes, 'p').c_str()), -1);
    EXPECT_EQ(std::string(KJPath::GetMudulePath()), ModuleDir());
}

// Runs without the fixture, so no program directory is set; joining an empty one would point at
// /icon on the file system.
TEST(KJPathNoProgramDirectory, ModuleRootIsRefusedRatherThanTheFileSystemRoot) {
    kjchar out[KJPath::kFullUnits];
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_MODULE, FOLDER_ICON, u"textres.dat", out, 1);
    EXPECT_EQ(KJU8(out), "");
}

TEST_F(KJPathTest, BuilderOperations) {
    KJPath path(LOC_PHONE, u"rss", u"a.xml");
    EXPECT_EQ(KJU8(path.GetFileName()), Phone() + "rss/a.xml");
    // AddFileName replaces the previous file name, while AddChildPath below goes one level under
    // the current folder and drops the name.
    EXPECT_EQ(KJU8(path.AddFileName(u"b.xml")), Phone() + "rss/b.xml");
    // Null arguments give null but, unlike a refused name, leave the builder usable.
    EXPECT_EQ(path.AddChildPath(nullptr), nullptr);
    EXPECT_EQ(path.AddFileName(nullptr), nullptr);
    ASSERT_EQ(path.AddChildPath(u"groups"), &path);
    EXPECT_EQ(KJU8(path.AddFileName(u"12.xml")), Phone() + "rss/groups/12.xml");
    path.CleanAllPath(LOC_MODULE);
    EXPECT_EQ(KJU8(path.GetFileName()), ModuleDir() + "/");
    path.CleanAllPath(LOC_LOG);
    EXPECT_EQ(KJU8(path.GetFileName()), "");
    // The log location comes from the constructor; CleanAllPath with the same root gives an empty
    // path.
    KJPath log(LOC_LOG);
    EXPECT_EQ(KJU8(log.GetFileName()), Root() + "/mmc/mmca1/.system/QTDownLoad/kjreader");
    KJPath relative(0, u"a", u"b");
    EXPECT_EQ(KJU8(relative.GetFileName()), "a/b");
}

TEST(KJCardPathMarker, StartUpSetsTheMarkerWithoutProbing) {
    EXPECT_EQ(GetSDCardPath(), nullptr);
    FindCardPath();
    ASSERT_NE(GetSDCardPath(), nullptr);
    // The marker is an empty string, so a non-null pointer says start-up ran and not that a card
    // was found.
    EXPECT_EQ(GetSDCardPath()[0], 0);
}
