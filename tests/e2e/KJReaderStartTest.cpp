#include "tests/e2e/KJReaderRun.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJTempDir.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {
const char kStarted[] = "Messege : KJTulVe Start !";
const char kWorkerStarted[] = "Notice : Thread Start";
const char kTermsShown[] = "KJWidget::RunTulve11111111!";
const char kTermsSkipped[] = "KJWidget::RunTulve222222222!";
const char kDialogShown[] = "KJWidget::GPRSlink4444!";
const char kLoginFile[] = "/ezxlocal/download/mystuff/Korvalen/login/login.dat";

// The soft-key bar's button places 2 and 3 of the 240x320 window.
const QRect kAcceptPlace(60, 290, 60, 30);
const QRect kRejectPlace(120, 290, 60, 30);
// Well above the profile dialog (whose frame starts a little above the dialog rectangle).
const QRect kAboveDialog(0, 0, 240, 90);
const QRect kWholeScreen(0, 0, 240, 320);

QImage Load(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

QImage Logo() {
    return Load(std::string(KJ_DIST_DIR) + "/icon/logo.png");
}

// The dark (text) pixels of a rectangle, row by row.
std::vector<bool> DarkMask(const QImage& img, const QRect& r) {
    std::vector<bool> mask;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            mask.push_back(qGray(img.pixel(x, y)) < 110);
        }
    }
    return mask;
}

size_t CountOf(const std::vector<bool>& mask) {
    size_t n = 0;
    for (bool b : mask) {
        n += b ? 1 : 0;
    }
    return n;
}

// Pixels of r where a and b clearly differ.
int Differing(const QImage& a, const QImage& b, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            QRgb p = a.pixel(x, y);
            QRgb q = b.pixel(x, y);
            if (abs(qRed(p) - qRed(q)) > 24 || abs(qGreen(p) - qGreen(q)) > 24 ||
                abs(qBlue(p) - qBlue(q)) > 24) {
                ++n;
            }
        }
    }
    return n;
}

class KJReaderStartTest : public KJDeviceRootFixture {
protected:
    KJReaderRun Run(const std::vector<std::string>& steps) {
        KJReaderRun run = KJRunReader(Root(), work.Path(), steps);
        EXPECT_FALSE(run.timedOut) << run.out << run.err;
        return run;
    }
    std::string Dump(const std::string& name) const { return work.Path() + "/" + name; }
    void NotFirstRun() const { WriteDeviceFile(kLoginFile, ""); }

    KJTempDir work;
};

TEST_F(KJReaderStartTest, FirstRunShowsTheTermsAndRejectQuits) {
    KJReaderRun run = Run({"wait 300", "dump " + Dump("terms.png"), "softkey 3", "wait 5000",
                           "dump " + Dump("late.png"), "quit"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Count(kTermsShown), 1u) << run.out;
    EXPECT_EQ(run.Count(kStarted), 0u);
    EXPECT_EQ(run.Count(kDialogShown), 0u);
    EXPECT_TRUE(Load(Dump("late.png")).isNull()) << "reject ends the reader at once";

    QImage terms = Load(Dump("terms.png"));
    ASSERT_EQ(terms.size(), QSize(240, 320));
    std::vector<bool> accept = DarkMask(terms, kAcceptPlace);
    std::vector<bool> reject = DarkMask(terms, kRejectPlace);
    EXPECT_GE(CountOf(accept), 20u);
    EXPECT_GE(CountOf(reject), 20u);
    // Two different labels: a font without the characters would draw the same empty boxes.
    EXPECT_NE(accept, reject);
    // The terms text stands where the logo would.
    EXPECT_GT(Differing(terms, Logo(), QRect(0, 0, 240, 100)), 2000);
}

TEST_F(KJReaderStartTest, AcceptShowsTheLogoAndTheProfileChoice) {
    KJReaderRun run = Run({"wait 300", "softkey 2", "wait 500", "dump " + Dump("choice.png"),
                           "dialog cancel", "wait 500", "dump " + Dump("started.png"), "quit"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Count(kTermsShown), 1u) << run.out;
    EXPECT_EQ(run.Count(kDialogShown), 1u);
    EXPECT_EQ(run.Count(kStarted), 1u);
    // With no stored user the automatic registration starts the network worker.
    EXPECT_EQ(run.Count(kWorkerStarted), 1u) << run.out;

    QImage logo = Logo();
    ASSERT_FALSE(logo.isNull());
    QImage choice = Load(Dump("choice.png"));
    ASSERT_EQ(choice.size(), QSize(240, 320));
    EXPECT_LT(Differing(choice, logo, kAboveDialog), 50) << "the logo stands behind the dialog";
    EXPECT_GT(Differing(choice, logo, QRect(0, 100, 240, 220)), 5000) << "the dialog is up";
    // Once the choice is made the automatic registration page stands in its place, with nothing
    // of the terms screen left at its left edge.
    QImage started = Load(Dump("started.png"));
    ASSERT_EQ(started.size(), QSize(240, 320));
    EXPECT_GT(Differing(started, logo, kWholeScreen), 5000);
    int notGrey = 0;
    for (int y = 0; y < 290; ++y) {
        for (int x = 0; x < 10; ++x) {
            notGrey += started.pixelColor(x, y) != QColor(228, 228, 228) ? 1 : 0;
        }
    }
    EXPECT_EQ(notGrey, 0);
}

TEST_F(KJReaderStartTest, SecondRunSkipsTheTerms) {
    NotFirstRun();
    KJReaderRun run =
        Run({"wait 300", "dump " + Dump("choice.png"), "dialog cancel", "wait 300", "quit"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Count(kTermsSkipped), 1u) << run.out;
    EXPECT_EQ(run.Count(kTermsShown), 0u);
    EXPECT_EQ(run.Count(kDialogShown), 1u);
    EXPECT_EQ(run.Count(kStarted), 1u);
    EXPECT_LT(Differing(Load(Dump("choice.png")), Logo(), kAboveDialog), 50);
}

// However the profile choice and the link turn out, the application starts exactly once.
TEST_F(KJReaderStartTest, EveryOutcomeOfTheLinkStartsTheApplicationOnce) {
    struct Case {
        const char* name;
        const char* deviceConf;
        const char* answer; // the dialog step, or null when no dialog comes up
        const char* line;   // what the reader prints on that road
        size_t starts;      // 0 while the link has not reported
    };
    const Case cases[] = {
        {"link connects", "", "dialog choose 0", "GPRS Connect Complete", 1},
        {"second profile", "", "dialog choose 1", "KJWidget::GPRSlink() select 1", 1},
        {"link fails", "link_result=fail\n", "dialog choose 0", "GPRS Connect Fail", 1},
        {"cancelled", "", "dialog cancel", "KJWidget::GPRSlink555555!", 1},
        {"service refuses to run", "net_init=-200\n", "dialog choose 0", "startTulve3333333!", 1},
        {"service fails otherwise", "net_init=-7\n", "dialog choose 0", "ret = -7 !", 1},
        {"no profile", "net_profiles=\n", nullptr, "ret = 0 !", 1},
        {"link open refused", "link_open=-4\n", "dialog choose 0", "GPRS Connect Fail", 1},
        {"link still opening", "link_result=none\n", "dialog choose 0", "select 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDeviceFile("/device.conf", c.deviceConf);
        NotFirstRun();
        std::vector<std::string> steps{"wait 300"};
        if (c.answer != nullptr) {
            steps.push_back(c.answer);
        }
        steps.insert(steps.end(), {"wait 800", "quit"});
        KJReaderRun run = Run(steps);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.Count(c.line), 1u) << run.out;
        EXPECT_EQ(run.Count(kDialogShown), c.answer != nullptr ? 1u : 0u) << run.out;
        EXPECT_EQ(run.Count(kStarted), c.starts) << run.out;
    }
}

// A link the network service never reports on is given up after a bounded wait, and the reader
// starts as after a failed link.
TEST_F(KJReaderStartTest, ASilentLinkIsGivenUpAndTheReaderStartsWithoutIt) {
    WriteDeviceFile("/device.conf", "link_result=none\n");
    NotFirstRun();
    KJReaderRun run =
        KJRunReader(Root(), work.Path(), {"wait 300", "dialog choose 0", "wait 33000", "quit"},
                    60000);
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Count("gave no answer on the link in 30 s"), 1u) << run.out;
    EXPECT_EQ(run.Count("GPRS Connect Fail"), 1u) << run.out;
    EXPECT_EQ(run.Count(kStarted), 1u) << run.out;
    EXPECT_EQ(run.Count(kWorkerStarted), 1u) << run.out;
}

size_t ErrorLines(const std::string& err) {
    std::istringstream lines(err);
    size_t n = 0;
    for (std::string line; std::getline(lines, line);) {
        n += line.rfind("Error : ", 0) == 0 ? 1 : 0;
    }
    return n;
}

// An incomplete program directory is named in one error line, and the reader still starts.
TEST_F(KJReaderStartTest, AMissingProgramFileIsNamedInOneLine) {
    namespace fs = std::filesystem;
    struct Case {
        const char* removed; // under the copied program directory; empty: nothing
        const char* named;   // the path the error line names
    };
    const Case cases[] = {
        {"", nullptr},
        {"icon", "/icon is missing"},
        {"icon/MainUI.png", "/icon/MainUI.png is missing"},
        {"icon/other-mask.png", "/icon/other-mask.png is missing"},
        {"icon/logo.png", "/icon/logo.png is missing"},
        {"icon/textres.dat", "/icon/textres.dat is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        KJTempDir dist;
        fs::copy_file(KJ_READER, dist.Path() + "/kjreader");
        fs::copy(std::string(KJ_DIST_DIR) + "/icon", dist.Path() + "/icon",
                 fs::copy_options::recursive);
        if (*c.removed != 0) {
            fs::remove_all(dist.Path() + "/" + c.removed);
        }
        NotFirstRun();
        KJReaderRun run = KJRunProgram(dist.Path() + "/kjreader", Root(), work.Path(),
                                       {"wait 300", "dialog cancel", "wait 300", "quit"});
        ASSERT_FALSE(run.timedOut) << run.out << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.Count(kStarted), 1u) << run.out;
        if (c.named == nullptr) {
            EXPECT_EQ(ErrorLines(run.err), 0u) << run.err;
            continue;
        }
        EXPECT_EQ(ErrorLines(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find(dist.Path() + c.named), std::string::npos) << run.err;
    }
}
} // namespace
