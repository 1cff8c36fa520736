// The real kjreader on a fresh device whose link check fails at first: the access-point chooser
// comes up during the automatic registration, retries with the access point chosen, and the
// registration completes once; or it is cancelled and the registration form follows.
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderFixture.h"
#include "tests/support/KJFileUnder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const QColor kGrey{228, 228, 228};
const QColor kLine{156, 204, 244};
const QColor kHighlight{32, 173, 229};
const QColor kFrameColour{183, 193, 202};

class ReaderNetSel : public KJReaderFixture {
protected:
    void FailChecks(int n) {
        WriteDeviceFile("/device.conf", "link_check_failures=" + std::to_string(n) + "\n");
    }
    // A fresh device's start (terms, direct profile) until the chooser is up, then the steps.
    KJReaderRun FromStart(const std::vector<std::string>& then, int ms) {
        std::vector<std::string> steps{"wait 300", "softkey 2", "wait 500", "dialog choose 0",
                                       "wait 1500"};
        steps.insert(steps.end(), then.begin(), then.end());
        return RunReader(steps, ms);
    }
    static bool Has(const QImage& image, const QRect& r, const QColor& colour) {
        return Count(image, r, [&colour](const QColor& c) { return c == colour; }) > 0;
    }
    static bool Drawn(const QImage& image, const QRect& r) {
        return Count(image, r, [](const QColor& c) { return c != kGrey; }) > 0;
    }
    // Blue text somewhere in the rectangle (the chooser's texts are drawn in pure blue).
    static bool Blue(const QImage& image, const QRect& r) {
        return Count(image, r, [](const QColor& c) {
            return c.blue() > 200 && c.red() < 120 && c.green() < 120;
        }) > 0;
    }
    void ExpectChooser(const QImage& chooser) {
        ASSERT_FALSE(chooser.isNull());
        EXPECT_TRUE(Blue(chooser, {45, 16, 160, 16})) << "the title";
        EXPECT_EQ(chooser.pixelColor(120, 40), kLine);
        EXPECT_EQ(chooser.pixelColor(120, 103), kLine);
        EXPECT_EQ(chooser.pixelColor(120, 143), kLine);
        EXPECT_TRUE(Has(chooser, {70, 47, 100, 18}, kHighlight)) << "the first row highlighted";
        EXPECT_TRUE(Drawn(chooser, {90, 67, 60, 14})) << "the second row";
        EXPECT_TRUE(Blue(chooser, {10, 108, 220, 36})) << "the explanation";
        EXPECT_TRUE(Blue(chooser, {8, 155, 220, 40})) << "the advice";
        EXPECT_NE(chooser.pixelColor(30, 308), kGrey) << "the left button";
        EXPECT_NE(chooser.pixelColor(210, 308), kGrey) << "the right button";
    }
    uint8_t StoredAccessPoint() const {
        const std::vector<uint8_t> ini = KJFileUnder(Root(), "mainini.dat");
        return ini.size() > 0x34 ? ini[0x34] : 0;
    }
    std::vector<std::string> Transports() const {
        std::vector<std::string> out;
        for (const std::string& line : service->LogLines()) {
            size_t at = line.find("\"transport\": \"");
            if (at != std::string::npos) {
                at += 14;
                out.push_back(line.substr(at, line.find('"', at) - at));
            }
        }
        return out;
    }
};

TEST_F(ReaderNetSel, RetryWithCmnetRegistersOnce) {
    // The register answer is held back so that the page waiting for it can be seen.
    StartService(true, {"account/register:delay=2000,times=1"});
    FailChecks(1);
    KJReaderRun run =
        FromStart({DumpStep("chooser"), "key down", "wait 300", DumpStep("cmnet"), "key softleft",
                   "wait 1000", DumpStep("restarted"), "wait 3500", DumpStep("registered"), "quit"},
                  7000);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"get-all-user-id", "register", "login"}))
        << run.out;
    EXPECT_EQ(LinesOf("register").size(), 1u);
    for (const std::string& t : Transports()) {
        EXPECT_EQ(t, "tcp") << "CMNET connects directly";
    }
    EXPECT_EQ(StoredAccessPoint(), 2);
    EXPECT_GE(StoredUser(), 10001u);
    ExpectChooser(Image("chooser"));
    QImage cmnet = Image("cmnet");
    ASSERT_FALSE(cmnet.isNull());
    // Right of the texts, where only the highlight reaches.
    EXPECT_TRUE(Has(cmnet, {150, 70, 18, 12}, kHighlight)) << "the second row highlighted";
    EXPECT_FALSE(Has(cmnet, {150, 50, 18, 12}, kHighlight));
    QImage restarted = Image("restarted");
    ASSERT_FALSE(restarted.isNull());
    EXPECT_TRUE(Drawn(restarted, {30, 62, 150, 18})) << "the access point line";
    EXPECT_TRUE(Drawn(restarted, {64, 298, 100, 20})) << "the busy animation";
    QImage registered = Image("registered");
    ASSERT_FALSE(registered.isNull());
    EXPECT_TRUE(Drawn(registered, {70, 106, 80, 16})) << "the generated password";
    EXPECT_FALSE(Blue(registered, {45, 16, 160, 16})) << "the chooser is gone";
}

TEST_F(ReaderNetSel, RetryWithCmwapGoesThroughTheGateway) {
    StartService(true);
    FailChecks(1);
    KJReaderRun run =
        FromStart({"key softleft", "wait 3500", DumpStep("registered"), "quit"}, 5000);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"get-all-user-id", "register", "login"}))
        << run.out;
    const std::vector<std::string> transports = Transports();
    ASSERT_FALSE(transports.empty());
    EXPECT_EQ(transports[1], "http") << "the register went through the gateway";
    EXPECT_EQ(StoredAccessPoint(), 1);
    QImage registered = Image("registered");
    ASSERT_FALSE(registered.isNull());
    EXPECT_TRUE(Drawn(registered, {70, 106, 80, 16}));
}

TEST_F(ReaderNetSel, ASecondFailureShowsTheFailedStateFirst) {
    StartService(false);
    FailChecks(2);
    KJReaderRun run = FromStart({"key down", "key softleft", "wait 1000", DumpStep("failed"),
                                 "key softleft", "wait 3500", DumpStep("registered"), "quit"},
                                6000);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"get-all-user-id", "register", "login"}))
        << run.out;
    QImage failed = Image("failed");
    ASSERT_FALSE(failed.isNull());
    EXPECT_TRUE(Has(failed, {85, 280, 90, 16}, QColor(255, 84, 0))) << "the failure tip";
    EXPECT_NE(failed.pixelColor(30, 308), kGrey) << "the retry is offered again";
    QImage registered = Image("registered");
    ASSERT_FALSE(registered.isNull());
    EXPECT_TRUE(Drawn(registered, {70, 106, 80, 16}));
}

TEST_F(ReaderNetSel, CancellingLeadsToTheRegistrationForm) {
    StartService(false);
    FailChecks(1);
    KJReaderRun run = FromStart({"key softright", "wait 800", DumpStep("form"), "quit"}, 3000);
    EXPECT_TRUE(Commands().empty()) << run.out;
    QImage form = Image("form");
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(form.pixelColor(71, 58), kFrameColour) << "the registration form's first field";
    EXPECT_FALSE(Blue(form, {45, 16, 160, 16})) << "the chooser is gone";
}

// A logged-in start whose first two checks fail: the login is dropped on the start page, and
// the catalogue tab's requests bring the chooser up over the main screen.
// The failed check at the start reaches the bookcase of tab 0, which opens the chooser over the
// main screen; once connected the stored account logs in.
TEST_F(ReaderNetSel, TheBookcaseOpensTheChooserOverTheMainScreen) {
    Register();
    FailChecks(1);
    KJReaderRun run = LoggedIn({"wait 1000", DumpStep("tab"), "key softleft", "wait 2500",
                                DumpStep("back"), "quit"},
                               5000);
    ExpectChooser(Image("tab"));
    QImage back = Image("back");
    ASSERT_FALSE(back.isNull());
    EXPECT_FALSE(Blue(back, {45, 16, 160, 16})) << "the chooser is gone";
    EXPECT_EQ(back.pixelColor(63, 200), QColor(56, 54, 55)) << "the bookcase again";
    const std::vector<std::string> commands = Commands();
    EXPECT_GE(std::count(commands.begin(), commands.end(), "login"), 1) << run.out;
    EXPECT_EQ(StoredAccessPoint(), 1);
}

} // namespace
