/*
 * Checks how a user's login record and private settings go to disk and come back through the
 * single KJUserInfo instance. StoredRecord sets the fields, writes login.dat and hands back its
 * bytes, which the tests then measure, damage or give to Parse. The instance keeps its fields
 * between calls, so a test changes them before Initialize when it has to prove that the values
 * came from the file. Private settings sit in a separate file for each user id, so the current id
 * decides which file is read and written.
 */
#include "core/KJUserInfo.h"
#include "core/KJPath.h"
#include "core/KJTea.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJTestText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
// Copies four bytes in the host's byte order. memcpy avoids a misaligned read, and the caller must
// make sure that at + 4 does not pass the end.
uint32_t U32At(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    memcpy(&v, bytes.data() + at, 4);
    return v;
}

const std::string kPhone = "/ezxlocal/download/mystuff/Korvalen";
} // namespace

class KJUserInfoTest : public KJProgramDirFixture {
protected:
    std::string LoginFile() const { return Root() + kPhone + "/login/login.dat"; }
    std::string PrivateFile(const std::string& user) const {
        return Root() + kPhone + "/" + user + "/system/privateini.dat";
    }
    // Stores a user through the reader and gives back the file's bytes.
    std::string StoredRecord(uint32_t id, const std::u16string& nick, const char* password) {
        // The setters must run before WriteBaseUserInfo, which takes the record from what they
        // left in the instance.
        KJUserInfo* info = KJUserInfo::GetInst();
        info->SetUserID(id);
        info->SetUserNick(nick.c_str());
        EXPECT_EQ(info->SetPassWord(password), 1);
        EXPECT_EQ(info->WriteBaseUserInfo(), 1);
        return KJReadFile(LoginFile());
    }
    // Works on the bytes alone and leaves the shared instance as it is. The record starts zeroed,
    // so fields that the parser does not fill read as zero or empty.
    static _zBaseUserInof Parse(const std::string& bytes, int expect = 1) {
        _zBaseUserInof r{};
        EXPECT_EQ(KJUserInfo::ParseUserRecord(reinterpret_cast<const uint8_t*>(bytes.data()),
                                              static_cast<uint32_t>(bytes.size()), r),
                  expect);
        return r;
    }
};

TEST_F(KJUserInfoTest, RecordRoundTripsWithTheFileEnciphered) {
    std::string file = StoredRecord(90001, u"\x8bfb\x8005 Anna", "open-sesame");
    // The layout is 4 bytes of id, 128 of nickname from offset 4, 32 of enciphered password from
    // 132, and a 4-byte cipher count at 164: 4 + 128 + 32 + 4 = 168.
    ASSERT_EQ(file.size(), 168u);
    EXPECT_EQ(U32At(file, 0), 90001u);
    EXPECT_EQ(file.find("open-sesame"), std::string::npos);
    // The count is the cipher length, not the text length: the 11 bytes of "open-sesame" take 24
    // once padded to a multiple of 8.
    int32_t count = static_cast<int32_t>(U32At(file, 164));
    EXPECT_EQ(count, 24);
    // The field holds the padded-TEA form under the key built from the build's key text.
    uint8_t key[16] = {};
    // Seven bytes come from the key text; the other nine of the 16-byte key stay zero.
    memcpy(key, KJ_USER_RECORD_KEY, 7);
    uint8_t plain[32] = {};
    int32_t plainLength = 0;
    ASSERT_EQ(KJTea::xTEADecryptWithKey(reinterpret_cast<const uint8_t*>(file.data()) + 132, count,
                                        key, plain, &plainLength),
              1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), plainLength), "open-sesame");

    // Overwrites all three fields in memory, so the checks after Initialize can pass only with
    // values read from the file.
    KJUserInfo* info = KJUserInfo::GetInst();
    info->SetUserID(1);
    info->SetUserNick(u"other");
    info->SetPassWord("x");
    _zBaseUserInof loaded{};
    ASSERT_EQ(info->Initialize(&loaded), 1);
    EXPECT_EQ(loaded.userId, 90001u);
    EXPECT_EQ(KJU8(loaded.nick), "\xe8\xaf\xbb\xe8\x80\x85 Anna");
    EXPECT_STREQ(loaded.password, "open-sesame");
    EXPECT_EQ(info->GetUserID(), 90001u);
    EXPECT_EQ(info->GetPassWord(), "open-sesame");
    EXPECT_EQ(KJU8(info->GetUserNick().c_str()), "\xe8\xaf\xbb\xe8\x80\x85 Anna");
    EXPECT_EQ(KJU8(info->GetUserIDText().c_str()), "90001");
    _zBaseUserInof copy{};
    EXPECT_EQ(info->GetBasicUserInfo(copy), 1);
    EXPECT_STREQ(copy.password, "open-sesame");
}

TEST_F(KJUserInfoTest, LoginFileIsPrivate) {
    StoredRecord(5, u"n", "pw");
    struct stat st {};
    ASSERT_EQ(stat(LoginFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(KJUserInfoTest, PasswordOfTwentyTwoBytesFitsAndLongerIsRefused) {
    // 22 bytes of password encipher to 32, which fills the field exactly. One byte more no longer
    // fits, so SetPassWord returns 0 and keeps the previous password.
    std::string file = StoredRecord(7, u"n", "1234567890123456789012");
    EXPECT_EQ(U32At(file, 164), 32u);
    EXPECT_STREQ(Parse(file).password, "1234567890123456789012");
    KJUserInfo* info = KJUserInfo::GetInst();
    EXPECT_EQ(info->SetPassWord("12345678901234567890123"), 0);
    EXPECT_EQ(info->GetPassWord(), "1234567890123456789012");
    EXPECT_EQ(info->SetPassWord(nullptr), 0);
    _zBaseUserInof record{};
    record.userId = 8;
    // Fills the password field to its last byte, leaving no terminator. The record is refused as a
    // whole: the id stays 7 and does not become 8.
    memset(record.password, 'p', sizeof(record.password));
    EXPECT_EQ(info->SetBasicUserInfo(record), 0);
    EXPECT_EQ(info->GetUserID(), 7u);
}

TEST_F(KJUserInfoTest, EmptyPasswordIsStoredWithoutCipherText) {
    std::string file = StoredRecord(3, u"n", "");
    EXPECT_EQ(U32At(file, 164), 0u);
    EXPECT_STREQ(Parse(file).password, "");
}

TEST_F(KJUserInfoTest, ImplausibleCipherCountsGiveAnEmptyPassword) {
    std::string good = StoredRecord(11, u"nick", "hello");
    // 7, 9 and 33 are no multiples of 8, 33 and 40 exceed the 32-byte field, -8 is negative, and
    // 0x7FFFFFF8 is a multiple of 8 but far too large. The record still parses, so a bad count
    // costs the password and not the user.
    for (int32_t count : {0, 7, 9, 33, 40, -8, 0x7FFFFFF8}) {
        std::string bad = good;
        memcpy(&bad[164], &count, 4);
        _zBaseUserInof r = Parse(bad);
        EXPECT_STREQ(r.password, "") << count;
        EXPECT_EQ(r.userId, 11u);
    }
    std::string damaged = good;
    // Flips one bit in the second cipher byte, with the count left valid. Deciphering then fails
    // and the password comes back empty.
    damaged[133] = static_cast<char>(damaged[133] ^ 0x40);
    EXPECT_STREQ(Parse(damaged).password, "");
}

TEST_F(KJUserInfoTest, NicknameWithoutTerminatorIsCutAtItsField) {
    std::string file = StoredRecord(11, u"nick", "hello");
    // Overwrites all 64 units of the nickname, bytes 4 to 131, with 'a' in low-byte-first order,
    // so its terminator is gone. The reader keeps 63 units to make room for its own, and the
    // password behind the field is unharmed.
    for (size_t i = 4; i < 132; i += 2) {
        file[i] = 'a';
        file[i + 1] = 0;
    }
    _zBaseUserInof r = Parse(file);
    EXPECT_EQ(KJU8(r.nick), std::string(63, 'a'));
    EXPECT_STREQ(r.password, "hello");
}

TEST_F(KJUserInfoTest, WrongLengthFileGivesNoUser) {
    // 167 and 169 miss the record size by one byte and 336 is two records long, so a length other
    // than exactly 168 is refused, not read in part.
    for (size_t size : {0, 1, 167, 169, 336}) {
        WriteDeviceFile(kPhone + "/login/login.dat", std::string(size, '\x01'));
        _zBaseUserInof r{};
        EXPECT_EQ(KJUserInfo::GetInst()->Initialize(&r), 0) << size;
        EXPECT_EQ(r.userId, 0u);
        EXPECT_EQ(KJU8(KJUserInfo::GetInst()->GetUserIDText().c_str()), "");
        Parse(std::string(size, '\x01'), 0);
    }
}

TEST_F(KJUserInfoTest, NoFileAnywhereGivesNoUser) {
    _zBaseUserInof r{};
    EXPECT_EQ(KJUserInfo::GetInst()->Initialize(&r), 0);
    // A failed read must not leave a new login directory behind.
    EXPECT_FALSE(fs::exists(Root() + kPhone + "/login"));
}

TEST_F(KJUserInfoTest, RecordOnlyInTheProgramDirectoryIsFound) {
    std::string file = StoredRecord(321, u"far", "pw321");
    // rename needs the target directory to exist. Moving the file, not copying it, leaves the
    // program directory as the one place where the record can be found.
    fs::create_directories(ModuleDir() + "/login");
    fs::rename(LoginFile(), ModuleDir() + "/login/login.dat");
    KJUserInfo* info = KJUserInfo::GetInst();
    info->SetUserID(0);
    _zBaseUserInof r{};
    ASSERT_EQ(info->Initialize(&r), 1);
    EXPECT_EQ(r.userId, 321u);
    EXPECT_EQ(info->GetPassWord(), "pw321");
}

TEST_F(KJUserInfoTest, PrivateSettingsDefaultsAndSave) {
    KJUserInfo* info = KJUserInfo::GetInst();
    const _zTPRIVATEINI p = info->GetPrivateIni();
    EXPECT_EQ(p.readMode, READMODE_PAGE);
    EXPECT_EQ(p.fontStep, 0);
    EXPECT_EQ(p.downloading, 1);
    EXPECT_STREQ(p.mobile, "");
    EXPECT_EQ(p.continueMagId, 0u);
    EXPECT_EQ(p.continuePage, 0);
    EXPECT_EQ(p.autoLogin, 1u);
    // With no user set there is no directory to save into, so the write reports 0.
    EXPECT_EQ(info->WritePrivateIni(), 0);

    info->SetUserID(42);
    // The callback edits the settings in memory; nothing reaches the file until WritePrivateIni.
    info->ChangePrivateIni([](_zTPRIVATEINI& q) {
        q.fontStep = 2;
        strcpy(q.mobile, "13800000000");
        q.continueMagId = 0xA1B2C3D4;
    });
    ASSERT_EQ(info->WritePrivateIni(), 1);
    std::string file = KJReadFile(PrivateFile("42"));
    ASSERT_EQ(file.size(), 32u);
    // Offsets in the 32-byte file: font step at 1, mobile text from 3, magazine id at 20,
    // automatic login at 28.
    EXPECT_EQ(file[1], 2);
    EXPECT_EQ(file.substr(3, 11), "13800000000");
    EXPECT_EQ(U32At(file, 20), 0xA1B2C3D4u);
    EXPECT_EQ(U32At(file, 28), 1u);
}

TEST_F(KJUserInfoTest, PrivateSettingsFollowTheUser) {
    // An all-zero file also sets autoLogin to 0, which differs from the default of 1 and so shows
    // that the file was really read.
    std::string one(32, '\0');
    one[1] = 1;
    one[2] = 0;
    std::string two = one;
    two[1] = 2;
    WriteDeviceFile(kPhone + "/1/system/privateini.dat", one);
    WriteDeviceFile(kPhone + "/2/system/privateini.dat", two);
    KJUserInfo* info = KJUserInfo::GetInst();
    info->SetUserID(1);
    EXPECT_EQ(info->GetPrivateIni().fontStep, 1);
    EXPECT_EQ(info->GetPrivateIni().autoLogin, 0u);

    // Changing the id is enough to switch settings; no explicit reload is called.
    info->SetUserID(2);
    EXPECT_EQ(info->GetPrivateIni().fontStep, 2);
    info->ChangePrivateIni([](_zTPRIVATEINI& p) { p.readMode = READMODE_CONTINUOUS; });
    ASSERT_EQ(info->WritePrivateIni(), 1);
    EXPECT_EQ(KJReadFile(PrivateFile("1")), one);
    EXPECT_EQ(KJReadFile(PrivateFile("2"))[0], READMODE_CONTINUOUS);

    // User 3 has no settings file, so the defaults must return and nothing of user 2 may linger.
    _zBaseUserInof record{};
    record.userId = 3;
    ASSERT_EQ(info->SetBasicUserInfo(record), 1);
    EXPECT_EQ(info->GetPrivateIni().fontStep, 0);
    EXPECT_EQ(info->GetPrivateIni().autoLogin, 1u);
}

TEST_F(KJUserInfoTest, ShortPrivateFileFillsOnlyItsBytes) {
    // Two bytes cover just readMode and fontStep. The fields behind them keep their defaults,
    // which is why downloading and autoLogin are still 1.
    WriteDeviceFile(kPhone + "/9/system/privateini.dat", std::string("\x01\x02", 2));
    KJUserInfo* info = KJUserInfo::GetInst();
    info->SetUserID(9);
    const _zTPRIVATEINI p = info->GetPrivateIni();
    EXPECT_EQ(p.readMode, 1);
    EXPECT_EQ(p.fontStep, 2);
    EXPECT_EQ(p.downloading, 1);
    EXPECT_EQ(p.autoLogin, 1u);
}

TEST_F(KJUserInfoTest, AccountStateStartsUnknownAndTakesAPurchase) {
    KJUserInfo* info = KJUserInfo::GetInst();
    // All bits set marks a value not yet received, which keeps it apart from a real 0.
    EXPECT_EQ(info->GetUserAccount().valueC, 0xFFFFFFFFu);
    EXPECT_EQ(info->GetUserAccount().valueA, 0u);
    _GET_BALANCE_ACK ack{};
    ack.subscriptionKind = 5;
    info->SetUserAccount(ack);
    _KJTIME t{2024, 5, 6, 7, 8, 9};
    // This overload replaces the two values, the date and valueC, and leaves the rest of the
    // earlier answer alone, so subscriptionKind stays 5.
    info->SetUserAccount(100, 200, t, 3);
    _GET_BALANCE_ACK now = info->GetUserAccount();
    EXPECT_EQ(now.valueA, 100u);
    EXPECT_EQ(now.valueB, 200u);
    EXPECT_EQ(now.date.day, 6);
    EXPECT_EQ(now.valueC, 3u);
    EXPECT_EQ(now.subscriptionKind, 5u);
}
