// The real kjreader on a fresh device against the local service: the automatic registration page,
// the new account's page with its generated password, the change of that password, and a second
// start that logs in with the new one; and a device the service already knows.
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QColor kFrameColour{183, 193, 202};
const QColor kGrey{228, 228, 228};
constexpr char kNewPassword[] = "n3wpass1";

class ReaderAutoReg : public KJReaderFixture {
protected:
    // Some pixel of the rectangle is not the form's grey.
    static bool Drawn(const QImage& image, const QRect& r) {
        return Count(image, r, [](const QColor& c) { return c != kGrey; }) > 0;
    }
};

TEST_F(ReaderAutoReg, AFreshDeviceRegistersAndChangesTheGeneratedPassword) {
    // The register answer is held back so that the waiting page can be seen.
    StartService(false, {"account/register:delay=2500,times=1"});
    KJReaderRun run = RunReader(
        {"wait 300", "softkey 2", "wait 500", "dialog choose 0", "wait 900", DumpStep("waiting"),
         "wait 4000", DumpStep("account"), "key softright", "wait 500", DumpStep("form"),
         "type " + std::string(kNewPassword), "key down", "wait 300",
         "type " + std::string(kNewPassword), "wait 300", "key softleft",
         "wait 2500", DumpStep("changed"), "key softleft", "wait 1000", DumpStep("main"),
         "quit"},
        12000);
    // The main screen's bookcase asks for the balance last.
    ASSERT_EQ(Commands(), (std::vector<std::string>{"get-all-user-id", "register", "login",
                                                    "modify-user", "get-balance"}))
        << run.out;
    std::vector<std::string> registers = LinesOf("register");
    EXPECT_NE(registers[0].find("\"user\": 0,"), std::string::npos) << registers[0];
    std::vector<std::string> modified = LinesOf("modify-user");
    EXPECT_NE(modified[0].find(Digest(kNewPassword)), std::string::npos) << modified[0];
    EXPECT_NE(modified[0].find("\"result\": 0"), std::string::npos) << modified[0];
    const uint32_t user = StoredUser();
    EXPECT_GE(user, 10001u);

    QImage waiting = Image("waiting");
    ASSERT_FALSE(waiting.isNull());
    EXPECT_TRUE(Drawn(waiting, {70, 18, 100, 16})) << "the title";
    EXPECT_TRUE(Drawn(waiting, {64, 298, 100, 20})) << "the busy animation";
    QImage account = Image("account");
    ASSERT_FALSE(account.isNull());
    EXPECT_TRUE(Drawn(account, {70, 106, 80, 16})) << "the generated password";
    QImage form = Image("form");
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(form.pixelColor(71, 58), kFrameColour) << "the new password's frame";
    EXPECT_EQ(form.pixelColor(71, 102), kFrameColour) << "the confirmation's frame";
    QImage changed = Image("changed");
    ASSERT_FALSE(changed.isNull());
    EXPECT_NE(changed.pixelColor(71, 58), kFrameColour) << "the form gave way to the account";
    QImage main = Image("main");
    ASSERT_FALSE(main.isNull());
    EXPECT_NE(main.pixelColor(150, 200), kGrey) << "the main screen";

    // The same service, which holds the changed account.
    RunReader({"wait 300", "dialog choose 0", "wait 3000", "quit"}, 3000);
    std::vector<std::string> logins = LinesOf("login");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_NE(logins[1].find(Digest(kNewPassword)), std::string::npos) << logins[1];
    EXPECT_NE(logins[1].find("\"result\": 0"), std::string::npos) << logins[1];
    EXPECT_EQ(StoredUser(), user);
}

// A device whose account record and id list are lost: the service still knows its id, which the
// login form offers instead of a second registration.
TEST_F(ReaderAutoReg, ADeviceTheServiceKnowsIsOfferedItsIds) {
    StartService(false);
    FirstRun(kModes[0], 3000);
    const uint32_t user = StoredUser();
    ASSERT_GE(user, 10001u);
    ASSERT_TRUE(std::filesystem::remove(Root() + kPhone + "/login/login.dat"));
    ASSERT_TRUE(std::filesystem::remove(Root() + kCard + "/system/UserList.dat"));
    KJReaderRun run = RunReader({"wait 300", "softkey 2", "wait 500", "dialog choose 0",
                                 "wait 2500", DumpStep("login"),
                                 "key select", "wait 500", DumpStep("list"), "quit"},
                                3000);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"get-all-user-id", "register", "login",
                                                    "get-all-user-id"}))
        << run.out;
    QImage login = Image("login");
    ASSERT_FALSE(login.isNull());
    EXPECT_EQ(login.pixelColor(71, 58), kFrameColour) << "the login form";
    QImage list = Image("list");
    ASSERT_FALSE(list.isNull());
    EXPECT_TRUE(Drawn(list, {72, 86, 98, 20})) << "the drop-down with the id";
}

} // namespace
