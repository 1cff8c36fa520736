// The launcher of a copy of the program directory applies the demo's update package with the
// program's own install script, then becomes the reader; a damaged package leaves the old
// program working.
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderFixture.h"
#include "tests/e2e/KJUpdatePending.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJProgramDirFixture.h" // KJReadFile
#include "tests/support/KJTempDir.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

// Runs the launcher in a filled program directory with an update pending, then compares the
// directory's files, its update record and the reader's screen with their state before. Each test
// first fills the directory, then makes a package pending, and only then starts the launcher. One
// fixture starts from an unused device and looks for the terms screen. The other registers first
// and compares two dumps of the main screen.
extern char** environ;

namespace fs = std::filesystem;

namespace {
const char kReaderStarted[] = "KJWidget::RunTulve11111111!";

// Tells a replaced file from an untouched one even when both hold the same bytes. A path that stat
// cannot resolve gives 0.
ino_t Inode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Runs args[0] with the remaining arguments and returns its exit code, or -1 when it could not be
// spawned or was ended by a signal. The list must not be empty, and args[0] must be a path, since
// posix_spawn does not search PATH.
int RunTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        // The pointers refer to the caller's strings, which outlive the spawn; the cast is there
        // because argv takes non-const pointers.
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    // The spawned program finds the end of its arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    // Waiting here lets the next tool read a finished output file.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exact text of the version file: the number in decimal and a newline, so 258 gives "258\n".
std::string Version(uint16_t v) { return std::to_string(v) + "\n"; }

class KJLauncherUpdateTest : public KJDeviceRootFixture {
protected:
    void SetUp() override {
        KJDeviceRootFixture::SetUp();
        prog = work.Path() + "/program";
        // A fatal failure in SetUp keeps the test body from running on a half-filled directory.
        ASSERT_TRUE(KJUpdateFillProgramDir(prog));
        ASSERT_EQ(KJReadFile(prog + "/version"), Version(KJ_PROGRAM_VERSION));
        // Taken before any launcher run, so that a later difference can only come from a
        // replacement.
        readerInode = Inode(prog + "/kjreader");
    }

    // Starts the launcher, dumps the reader's first screen and quits it.
    KJReaderRun Start(const std::string& dump) const {
        return KJUpdateRunLauncher(prog, Root(), work.Path(), {"wait 300", "dump " + dump, "quit"});
    }
    // Callers assert first that the run did not time out. A dump that was not written loads as a
    // null image, which fails the size check of TermsLabelsShown.
    void ExpectReaderShowedTheTerms(const KJReaderRun& run, const std::string& dump) const {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.Count(kReaderStarted), 1u) << run.out;
        EXPECT_TRUE(TermsLabelsShown(Load(dump))) << dump;
    }
    // A package of the listed members (name, or "name>target" for a link), signed as the
    // release is.
    std::string MakePackage(const std::vector<std::string>& members) const {
        // The archive is written unsigned first and then signed into a second file. In the script,
        // "icon>/tmp" becomes a symbolic link icon to /tmp, while "version" becomes a two-byte
        // executable file.
        std::string plain = work.Path() + "/plain.tar.gz";
        std::string py = "import io,sys,tarfile\n"
                         "with tarfile.open(sys.argv[1], 'w:gz') as t:\n"
                         "    for m in sys.argv[2:]:\n"
                         "        name, _, target = m.partition('>')\n"
                         "        i = tarfile.TarInfo(name)\n"
                         "        if target:\n"
                         "            i.type, i.linkname = tarfile.SYMTYPE, target\n"
                         "            t.addfile(i)\n"
                         "        else:\n"
                         "            i.size, i.mode = 2, 0o755\n"
                         "            t.addfile(i, io.BytesIO(b'hi'))\n";
        // With -c, Python puts "-c" in sys.argv[0], so the archive path is sys.argv[1] and the
        // members start at sys.argv[2].
        std::vector<std::string> argv{KJ_PYTHON3, "-c", py, plain};
        argv.insert(argv.end(), members.begin(), members.end());
        std::string signedPackage = work.Path() + "/package.tar.gz";
        // EXPECT is used because ASSERT returns without a value and cannot stand in a method that
        // returns a string.
        EXPECT_EQ(RunTool(argv), 0);
        EXPECT_EQ(RunTool({KJ_PYTHON3, KJ_MAKE_UPDATE, "sign", plain, KJ_UPDATE_KEY, signedPackage}), 0);
        return signedPackage;
    }

    KJTempDir work;
    std::string prog;
    ino_t readerInode = 0;
};

TEST_F(KJLauncherUpdateTest, DemoPackageReplacesTheProgramFilesAndTheReaderStartsAfterIt) {
    ASSERT_TRUE(KJUpdateMakePending(prog, Root(), KJ_DEMO_UPDATE, KJ_DEMO_UPDATE_VERSION));
    // Read after the package was made pending, so the record already carries the pending mark that
    // the launcher has to clear.
    const std::string before = KJUpdateRecord(prog);
    // Guards the writes to bytes 10, 11 and 50 of the copy below.
    ASSERT_EQ(before.size(), 64u);
    const std::string dump = work.Path() + "/after-update.png";
    KJReaderRun run = Start(dump);
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    ExpectReaderShowedTheTerms(run, dump);
    EXPECT_EQ(run.err.find("No Need Update"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Error :"), std::string::npos) << run.err;

    EXPECT_EQ(KJReadFile(prog + "/version"), Version(KJ_DEMO_UPDATE_VERSION));
    // The contents alone could not show a replacement, because the old and the new reader can be
    // the same bytes.
    EXPECT_NE(Inode(prog + "/kjreader"), readerInode) << "the reader file was replaced";
    EXPECT_EQ(KJReadFile(prog + "/kjreader"), KJReadFile(std::string(KJ_DIST_DIR) + "/kjreader"));
    for (const char* file : {"icon/textres.dat", "icon/tip.txt", "icon/help.txt", "icon/logo.png",
                             "icon/MainUI.png"}) {
        EXPECT_EQ(KJReadFile(prog + "/" + file), KJReadFile(std::string(KJ_DIST_DIR) + "/" + file))
            << file;
    }
    EXPECT_FALSE(fs::exists(prog + "/install/linuxupdate.tar.gz")) << "the package is removed";
    EXPECT_FALSE(fs::exists(prog + "/install/unpacked"));
    EXPECT_FALSE(fs::exists(prog + "/kjreader.kept"));

    // Bytes 10 and 11 take the version low byte first: 258 is 0x0102 and would give 2 and 1. Byte
    // 50 is the pending mark. Comparing the whole record also proves that the other 61 bytes were
    // left alone.
    std::string expected = before;
    expected[10] = static_cast<char>(KJ_DEMO_UPDATE_VERSION & 0xFF);
    expected[11] = static_cast<char>(KJ_DEMO_UPDATE_VERSION >> 8);
    expected[50] = 0;
    EXPECT_EQ(KJUpdateRecord(prog), expected) << "installed version set, nothing pending";

    // A second start with nothing pending must report so, leave the record as it is and still
    // reach the reader. Its dump has a name of its own, so the first picture cannot pass for it.
    const std::string again = work.Path() + "/next-start.png";
    KJReaderRun next = Start(again);
    ASSERT_FALSE(next.timedOut) << next.out << next.err;
    ExpectReaderShowedTheTerms(next, again);
    EXPECT_NE(next.err.find("Error : No Need Update File !"), std::string::npos) << next.err;
    EXPECT_EQ(KJUpdateRecord(prog), expected);
    EXPECT_FALSE(fs::exists(prog + "/kjreader.old")) << "the previous reader goes at the next start";
}

TEST_F(KJLauncherUpdateTest, DamagedPackageLeavesTheOldProgramWorking) {
    struct Case {
        const char* name;
        std::vector<std::string> members; // empty: the demo package cut short
        const char* refusal;
    };
    // The two packages fail at different stages: the cut one at the signature, the other, properly
    // signed, only afterwards because of its link. The refusal text tells which stage stopped it.
    const Case cases[] = {
        {"cut short", {}, "is not signed by the release key, nothing installed"},
        {"a link among the files", {"kjreader", "icon>/tmp", "version"},
         "update failed, the reader is kept"},
    };
    // The cases share one program directory, so the second also relies on the first having left
    // the program as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string package = c.members.empty() ? work.Path() + "/cut.tar.gz" : MakePackage(c.members);
        if (c.members.empty()) {
            fs::copy_file(KJ_DEMO_UPDATE, package, fs::copy_options::overwrite_existing);
            // Half the size, rounded down: 1001 bytes would leave 500.
            fs::resize_file(package, fs::file_size(package) / 2);
        }
        ASSERT_TRUE(KJUpdateMakePending(prog, Root(), package, KJ_DEMO_UPDATE_VERSION));
        const std::string before = KJUpdateRecord(prog);
        const std::string dump = work.Path() + "/old-reader.png";
        KJReaderRun run = Start(dump);
        ASSERT_FALSE(run.timedOut) << run.out << run.err;
        ExpectReaderShowedTheTerms(run, dump);
        EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
        EXPECT_EQ(KJReadFile(prog + "/version"), Version(KJ_PROGRAM_VERSION));
        EXPECT_EQ(KJReadFile(prog + "/kjreader"), KJReadFile(std::string(KJ_DIST_DIR) + "/kjreader"))
            << "the old reader stays";
        // Equality covers both the pending mark and the version bytes, since the record was read
        // after the package was made pending.
        EXPECT_EQ(KJUpdateRecord(prog), before) << "still pending, the version unchanged";
        EXPECT_TRUE(fs::exists(prog + "/install/linuxupdate.tar.gz")) << "tried again next start";
    }
}

// A device that was registered and used: the launcher of the reader's own program directory
// applies the package, and the updated reader logs in by itself to the same main screen.
class KJLauncherUpdateUsedDeviceTest : public KJReaderFixture {
protected:
    // The main screen less the clock of the soft-key bar and the bookcase, whose tip and lists
    // show how far the start has gone.
    QImage Steady(const std::string& name) const {
        // The fills blacken x 60 to 179 from y 296 down, and x 20 to 239 for y 34 to 295. What
        // remains to compare is the top 34 rows, the left 20 columns and the two bottom corners.
        QImage image = Image(name).convertToFormat(QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(QRect(60, 296, 120, 24), Qt::black);
        painter.fillRect(QRect(20, 34, 220, 262), Qt::black);
        return image;
    }
};

TEST_F(KJLauncherUpdateUsedDeviceTest, UpdatedReaderLogsInToTheSameMainScreen) {
    Register();
    ASSERT_TRUE(KJUpdateFillProgramDir(Prog()));
    // Every start runs the same steps with the same waits, so that only the program differs
    // between the dumps.
    auto start = [this](const std::string& dump) {
        return KJUpdateRunLauncher(Prog(), Root(), work.Path(),
                                   {"wait 300", "dialog choose 0", "wait 3500", DumpStep(dump),
                                    "quit"});
    };
    // The first start after the registration draws the labels of the tabs and soft keys a little
    // apart from every later start: the comparison is between two later ones.
    start("first-login");
    KJReaderRun plain = start("before");
    ASSERT_FALSE(plain.timedOut) << plain.out << plain.err;
    EXPECT_NE(plain.err.find("Error : No Need Update File !"), std::string::npos) << plain.err;
    // Counted after both plain starts, so that the one login more expected below belongs to the
    // updated reader.
    const size_t logins = LinesOf("login").size();
    ASSERT_GE(logins, 2u);
    ASSERT_TRUE(KJUpdateMakePending(Prog(), Root(), KJ_DEMO_UPDATE, KJ_DEMO_UPDATE_VERSION));
    KJReaderRun run = start("after");
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Error :"), std::string::npos) << run.err;
    EXPECT_EQ(KJReadFile(Prog() + "/version"), Version(KJ_DEMO_UPDATE_VERSION));
    EXPECT_FALSE(fs::exists(Prog() + "/install/linuxupdate.tar.gz"));
    EXPECT_EQ(KJUpdateRecord(Prog())[50], 0) << "nothing pending for the launcher";
    EXPECT_EQ(LinesOf("login").size(), logins + 1) << "the updated reader logged in";
    const QImage before = Steady("before");
    // Two null images compare equal, so the size is asserted before the pictures are compared.
    ASSERT_EQ(before.size(), QSize(240, 320));
    EXPECT_EQ(Steady("after"), before) << "the same main screen";
}
} // namespace
