/*
 * Checks the account rules of KJUserReg through direct static calls: typed text becomes a user id
 * or a byte password, and a network error becomes a failure code and then a message box. The
 * larger sets are table rows walked by a loop, so a new case is a new row. The offline check
 * depends on the record held by the KJUserInfo singleton, so it runs on the UI fixture and is
 * asked both before and after a record is stored.
 */
#include "core/KJUserInfo.h"
#include "net/KJNetDef.h"
#include "screens/main/KJUserReg.h"
#include "tests/support/KJUiFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// 4294977296 is 2^32 + 10000, so a parser that let the value wrap would take it for the valid id
// 10000.
TEST(KJUserRegRules, UserIdsFrom10000ToTheLargest32BitValue) {
    const struct {
        const char16_t* text;
        int ok;
        uint32_t id;
    } table[] = {{u"9999", 0, 0},          {u"10000", 1, 10000},
                 {u"4294967295", 1, 4294967295u}, {u"4294977296", 0, 0},
                 {u"99999999999", 0, 0},   {u"", 0, 0},
                 {u"1000a", 0, 0},         {u"0000010000", 1, 10000}};
    for (const auto& c : table) {
        // Reset for each row, so a refused text must also leave no half-parsed number behind.
        uint32_t id = 0;
        EXPECT_EQ(KJUserReg::ParseUserId(c.text, &id), c.ok)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(id, c.id);
    }
}

TEST(KJUserRegRules, PasswordsOfThreeToSixteenPrintableCharacters) {
    const struct {
        const char16_t* text;
        const char* bytes;
    } table[] = {{u"ab", ""},
                 {u"abc", "abc"},
                 {u"abcdefghijklmnop", "abcdefghijklmnop"},
                 {u"abcdefghijklmnopq", ""},
                 {u"ab\u00e9d", ""},
                 {u"a\u0100bc", ""},
                 {u"a b~", "a b~"}};
    for (const auto& c : table) {
        char out[17];
        // Sixteen characters and the terminator fill the 17 bytes. The 'x' filling exposes a
        // missing terminator or a refusal that leaves the buffer unwritten.
        memset(out, 'x', sizeof(out));
        int ok = KJUserReg::MakePassword(c.text, out);
        EXPECT_EQ(ok, c.bytes[0] != 0 ? 1 : 0) << c.bytes;
        EXPECT_STREQ(out, c.bytes);
    }
}

TEST(KJUserRegRules, ConfirmationMustMatchToTheLastCharacter) {
    char out[17];
    EXPECT_EQ(KJUserReg::LogPwdConfirm(u"abc",
                                       u"abd", out),
              0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(KJUserReg::LogPwdConfirm(u"",
                                       u"", out),
              0);
    EXPECT_EQ(KJUserReg::LogPwdConfirm(u"abc",
                                       u"abc", out),
              1);
    EXPECT_STREQ(out, "abc");
}

TEST(KJUserRegRules, AnswerToFailureCodeToBox) {
    const struct {
        uint32_t error, request;
        uint8_t code;
        KJLoginFailBox box;
    } table[] = {
        {NETERR_LOGIN_BAD_PASSWORD, REQ_ACCOUNT, LOGINFAIL_BAD_PASSWORD, {0x42, false, 97}},
        {NETERR_LOGIN_NO_USER_4, REQ_ACCOUNT, LOGINFAIL_NO_USER, {0x42, false, 101}},
        {NETERR_LOGIN_NO_USER_5, REQ_ACCOUNT, LOGINFAIL_NO_USER, {0x42, false, 101}},
        {1, REQ_ACCOUNT, LOGINFAIL_OTHER, {0x42, false, 135}},
        {NETERR_ID_REJECTED, NETERR_ID_REJECTED, LOGINFAIL_REJECTED, {0x26, true, 201}},
        {NETERR_CONNECT_FAILED, 0, LOGINFAIL_OTHER, {0x42, false, 135}},
    };
    for (const auto& c : table) {
        uint8_t code = KJUserReg::LoginFailCode(c.error, c.request);
        EXPECT_EQ(code, c.code) << c.error << " " << c.request;
        // Takes the code just computed, so each row covers the whole way from error to box.
        KJLoginFailBox box = KJUserReg::LoginFailBox(code);
        EXPECT_EQ(box.style, c.box.style);
        EXPECT_EQ(box.fromTips, c.box.fromTips);
        EXPECT_EQ(box.text, c.box.text);
    }
    EXPECT_EQ(KJUserReg::LoginFailBox(LOGINFAIL_UNKNOWN_ID).text, 144);
}

class KJUserRegOffline : public KJUiFixture {};

TEST_F(KJUserRegOffline, TheStoredRecordDecides) {
    EXPECT_EQ(KJUserReg::OfflineLoginFailure(10000, "demo1234"), LOGINFAIL_UNKNOWN_ID);
    _zBaseUserInof record{};
    record.userId = 10000;
    strcpy(record.password, "demo1234");
    ASSERT_EQ(KJUserInfo::GetInst()->SetBasicUserInfo(record), 1);
    EXPECT_EQ(KJUserReg::OfflineLoginFailure(10001, "demo1234"), LOGINFAIL_UNKNOWN_ID);
    // A shorter prefix and a longer extension of the stored password: the comparison has to reach
    // the end of both strings.
    EXPECT_EQ(KJUserReg::OfflineLoginFailure(10000, "demo123"), LOGINFAIL_BAD_PASSWORD);
    EXPECT_EQ(KJUserReg::OfflineLoginFailure(10000, "demo12345"), LOGINFAIL_BAD_PASSWORD);
    EXPECT_EQ(KJUserReg::OfflineLoginFailure(10000, "demo1234"), LOGINFAIL_NONE);
}
} // namespace
