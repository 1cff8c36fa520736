// Whole runs of a copy of the real tulve in a temporary program directory (its name holding a
// blank and a ";"), with a fake install script that logs its arguments and a fake reader that
// records its argument vector and environment.
#include "tests/launcher/TulveRun.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Each test gets its own program directory, filled by SetUp with the launcher, the fake reader, a
// script that succeeds and the public half of a new release key. A test then shapes the archive,
// the version record and the script, starts the launcher, and judges the run by what it leaves:
// script.log, reader-run.txt, the record, the reader's bytes and the console text. Those files
// outlive a run, so tests that start the launcher more than once remove the ones they need fresh.
const char kNoArchive[] = "Error : No Need Update File ! : No such file or directory";
const char kNoPara[] = "RunMain: para is NULL !\n";
const char kStartFailed[] = "Execute Routin( file: ";
const char* const kPhoneEnv[] = {"LD_LIBRARY_PATH=/usr/lib/ezx/lib/", "QTDIR=/usr/lib/ezx/",
                                 "EZX_RES_FONT_PATH=/usr/language/fonts"};

// The script logs "[arg]..." a line into script.log beside it, then runs the case's body.
std::string Script(const std::string& body) {
    // printf repeats its format for each argument, so a call with the program directory and
    // -unpack logs "[dir][-unpack]", and echo ends the line. The closing "exit 0" means a step
    // fails only when the body itself exits with an error; a false test at the body's end does not
    // count.
    return "#!/bin/sh\nprintf '[%s]' \"$@\" >> \"$1/script.log\"\necho >> \"$1/script.log\"\n" +
           body + "\nexit 0\n";
}

// Gives an empty string when the path cannot be resolved.
std::string RealPath(const std::string& p) {
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) != nullptr ? buf : "";
}

class TulveLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kj-tulve-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // Resolved first, because the tests compare whole paths with those the launcher prints and
        // passes on; a link in the temporary path would make them differ.
        root = RealPath(tmpl);
        // An unquoted use of this path in a shell command would split at the blank and end at the
        // ";", so such a slip makes the runs fail.
        prog = root + "/my prog;x";
        fs::create_directories(prog + "/system");
        fs::create_directories(prog + "/install");
        fs::copy_file(KJ_TULVE, prog + "/tulve");
        fs::copy_file(KJ_FAKE_READER, Reader());
        // The original bytes are kept so that ExpectOldReaderStarted can tell a restored reader
        // from a changed one.
        reader = TulveReadFile(Reader());
        SetScript("");
        key = MakeKey("release");
        // Only the public half goes into the program directory; the private key stays in root,
        // where MakeArchive signs with it.
        ASSERT_EQ(TulveSystem({"/usr/bin/openssl", "pkey", "-in", key, "-pubout", "-out",
                               prog + "/system/update-key.pem"}),
                  0);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string Reader() const { return prog + "/kjreader"; }
    std::string Ini() const { return prog + "/system/mainini.dat"; }
    std::string Archive() const { return prog + "/install/linuxupdate.tar.gz"; }
    std::string ScriptLog() const { return TulveReadFile(prog + "/script.log"); }
    void SetScript(const std::string& body) const {
        TulveWriteFile(prog + "/install.sh", Script(body), 0755);
    }

    // A private signing key of its own in the temporary folder.
    std::string MakeKey(const std::string& name) const {
        std::string path = root + "/" + name + ".pem";
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_EQ(TulveSystem({"/usr/bin/openssl", "genpkey", "-algorithm", "EC", "-pkeyopt",
                               "ec_paramgen_curve:P-256", "-out", path}),
                  0);
        return path;
    }
    // Writes an archive with these members through Python's tarfile ("w:gz", signed with
    // signingKey unless that is empty, or "w" for a tar that is not compressed).
    void MakeArchive(const std::vector<std::string>& members, const char* mode = "w:gz") const {
        MakeSignedArchive(members, mode, key);
    }
    // Each member holds the two bytes "hi". The fake script unpacks nothing, so the member names
    // matter to the launcher's listing check but never replace the reader.
    void MakeSignedArchive(const std::vector<std::string>& members, const char* mode,
                           const std::string& signingKey) const {
        std::string py = "import io,sys,tarfile\n"
                         "with tarfile.open(sys.argv[1], sys.argv[2]) as t:\n"
                         "    for n in sys.argv[3:]:\n"
                         "        i = tarfile.TarInfo(n); i.size = 2\n"
                         "        t.addfile(i, io.BytesIO(b'hi'))\n";
        std::vector<std::string> argv{KJ_PYTHON3, "-c", py, Archive(), mode};
        argv.insert(argv.end(), members.begin(), members.end());
        ASSERT_EQ(TulveSystem(argv), 0);
        // The signing tool reads and writes the same path. A plain tar stays unsigned even when a
        // key is given, which the "not gzip" case relies on.
        if (std::string(mode) == "w:gz" && !signingKey.empty()) {
            ASSERT_EQ(TulveSystem({KJ_PYTHON3, KJ_MAKE_UPDATE, "sign", Archive(), signingKey,
                                   Archive()}),
                      0);
        }
    }

    // A record of distinct bytes with installed version 259, offered 260 and an update pending.
    std::string PendingRecord() const {
        std::string r(64, 0);
        for (size_t i = 0; i < r.size(); ++i) {
            // The step of 7 gives 64 different values, so a write to a wrong offset shows up when
            // the whole record is compared.
            r[i] = static_cast<char>(i * 7 + 3);
        }
        // Versions are stored low byte first: bytes 10 and 11 hold 3 + 1 * 256 = 259, bytes 12 and
        // 13 hold 4 + 1 * 256 = 260. Byte 50 is the pending mark.
        r[10] = 3, r[11] = 1, r[12] = 4, r[13] = 1, r[50] = 1;
        return r;
    }

    TulveInvocation How(std::vector<std::string> args = {}) const {
        TulveInvocation how;
        how.cwd = root;
        how.program = prog + "/tulve";
        // Kept apart from the program path so that a test can choose how the launcher sees its own
        // name.
        how.argv0 = how.program;
        how.args = std::move(args);
        // KJ_DEVICE_ROOT moves the device's paths under the temporary folder. PATH and STRAY are
        // there to be missed: the reader's environment must hold neither.
        how.env = {"PATH=/usr/bin:/bin", "KJ_DEVICE_ROOT=" + root, "HOME=/home/someone",
                   "STRAY=1"};
        return how;
    }
    TulveRunResult RunAs(const TulveInvocation& how) const {
        // A timeout is reported together with the output so far, and the result is still returned
        // for the caller's own checks.
        TulveRunResult r = TulveRunOnce(how, root);
        EXPECT_FALSE(r.timedOut) << r.out << r.err;
        return r;
    }
    TulveRunResult Run(std::vector<std::string> args = {}) const { return RunAs(How(args)); }

    // What the fake reader recorded ("argv" or "env" lines), empty when it did not run.
    std::vector<std::string> Recorded(const std::string& kind) const {
        std::vector<std::string> lines;
        std::istringstream in(TulveReadFile(prog + "/reader-run.txt"));
        for (std::string line; std::getline(in, line);) {
            // The compared length takes in the blank after the kind, and the same length is cut
            // off: "argv /x" is returned as "/x".
            if (line.compare(0, kind.size() + 1, kind + " ") == 0) {
                lines.push_back(line.substr(kind.size() + 1));
            }
        }
        return lines;
    }
    bool ReaderRan() const { return fs::exists(prog + "/reader-run.txt"); }
    // Three things must hold after a fallback: the reader has its first bytes again, the ".kept"
    // copy is gone, and the reader was started with its path as the sole argument.
    void ExpectOldReaderStarted(const TulveRunResult& r) const {
        EXPECT_EQ(TulveReadFile(Reader()), reader) << "the kept reader is back";
        EXPECT_FALSE(fs::exists(Reader() + ".kept"));
        EXPECT_EQ(Recorded("argv"), std::vector<std::string>{Reader()}) << r.out << r.err;
    }

    std::string root;
    std::string prog;
    std::string reader;
    std::string key; // the release key that the program directory's public key belongs to
};

TEST_F(TulveLauncherTest, DebugFormPassesItsArgumentAndSkipsTheUpdate) {
    // A good archive is in place, so the empty script log shows that the update was skipped and
    // not merely lacking something to install.
    MakeArchive({"kjreader"});
    TulveRunResult r = Run({"-d", "x"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Recorded("argv"), (std::vector<std::string>{Reader(), "x"}));
    EXPECT_EQ(r.Count("RunMain : para : x \n"), 1u);
    EXPECT_EQ(ScriptLog(), "");
    EXPECT_EQ(r.Count("No Need Update"), 0u);
}

TEST_F(TulveLauncherTest, OtherArgumentsTakeTheOrdinaryRoad) {
    // The debug form is exactly "-d" and one more argument. Too few, too many or a lone word lead
    // to the update check, whose "no archive" message is counted, and the reader gets none of
    // them.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-d"}, {"-d", "x", "y"}, {"x"}}) {
        SCOPED_TRACE(args.size());
        TulveRunResult r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.Count(kNoArchive), 1u) << r.err;
        EXPECT_EQ(Recorded("argv"), std::vector<std::string>{Reader()});
    }
}

TEST_F(TulveLauncherTest, OrdinaryStartGivesTheReaderOnlyItsEnvironment) {
    fs::create_directories(root + "/home/native");
    // The profile leaves a mark under the device root, which proves both that it ran and that it
    // saw KJ_DEVICE_ROOT.
    TulveWriteFile(root + "/home/native/.profile", "echo ran > \"$KJ_DEVICE_ROOT/profile.log\"\n");
    TulveRunResult r = Run();
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind from position 0 matches only at the start, so nothing may be printed before the
    // banner.
    EXPECT_EQ(r.out.rfind("Loading ............... \n VESSION : tulve 1.01 for A1200 \n ", 0), 0u)
        << r.out;
    EXPECT_EQ(r.Count("get ENV :" + prog + "\n"), 1u) << r.out;
    EXPECT_EQ(r.Count(kNoArchive), 1u) << r.err;
    EXPECT_EQ(r.Count(kNoPara), 1u);
    EXPECT_EQ(TulveReadFile(root + "/profile.log"), "ran\n") << "the profile ran under the root";
    // The comparison is exact and in order: three fixed phone settings, then the two variables
    // passed through. One variable more, such as STRAY, fails it.
    std::vector<std::string> env(std::begin(kPhoneEnv), std::end(kPhoneEnv));
    env.push_back("KJ_DEVICE_ROOT=" + root);
    env.push_back("HOME=/home/someone");
    EXPECT_EQ(Recorded("env"), env);
    EXPECT_FALSE(fs::exists(Ini())) << "no update, no record";
}

TEST_F(TulveLauncherTest, UpdateRunsBothStepsThenMarksTheVersionInstalled) {
    MakeArchive({"kjreader", "icon/a.png"});
    std::string before = PendingRecord();
    TulveWriteFile(Ini(), before);
    TulveRunResult r = Run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ScriptLog(), "[" + prog + "][-unpack]\n[" + prog + "][-update]\n");
    std::string after = TulveReadFile(Ini());
    std::string expected = before;
    // The offered 260 (4, 1) becomes the installed version and the pending mark is cleared. Bytes
    // 12 and 13 and the rest of the record must stay as they were.
    expected[10] = 4, expected[11] = 1, expected[50] = 0;
    EXPECT_EQ(after, expected);
    EXPECT_EQ(Recorded("argv"), std::vector<std::string>{Reader()});
    EXPECT_FALSE(fs::exists(Reader() + ".kept"));
}

TEST_F(TulveLauncherTest, UpdateWithoutRecordCreatesAZeroedOne) {
    MakeArchive({"kjreader"});
    TulveInvocation how = How();
    // A new file asked for with mode 0666 comes out as 0640 under this mask, the mode checked
    // below; the record must follow the user's mask.
    how.umask = 027;
    RunAs(how);
    EXPECT_EQ(TulveReadFile(Ini()), std::string(64, '\0'));
    struct stat st;
    ASSERT_EQ(stat(Ini().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(TulveLauncherTest, DamagedOrUnsignedArchiveRunsNoScript) {
    const char* unsigned_ = "is not signed by the release key, nothing installed";
    const char* damaged = "is damaged, nothing installed";
    const std::string stranger = MakeKey("stranger");
    struct Case {
        const char* name;
        std::vector<std::string> members;
        const char* mode;
        std::string signingKey;
        bool cutBeforeSigning;
        long flipAt; // a byte changed after signing, from the end; -1: cut short; 0: none
        const char* refusal;
    };
    // Two refusals are told apart. Bytes that do not carry a good signature by the release key are
    // called unsigned, whatever else is wrong with them; a good signature over a broken or
    // unacceptable archive is called damaged.
    const Case cases[] = {
        {"cut short after signing", {"kjreader", "icon/a.png", "icon/b.png"}, "w:gz", key, false,
         -1, unsigned_},
        {"changed after signing", {"kjreader", "icon/a.png"}, "w:gz", key, false, 5, unsigned_},
        {"not signed", {"kjreader"}, "w:gz", "", false, 0, unsigned_},
        {"signed by another key", {"kjreader"}, "w:gz", stranger, false, 0, unsigned_},
        {"not gzip", {"kjreader"}, "w", key, false, 0, unsigned_},
        {"signed cut short", {"kjreader", "icon/a.png", "icon/b.png"}, "w:gz", key, true, 0,
         damaged},
        {"parent member", {"kjreader", "../x"}, "w:gz", key, false, 0, damaged},
        {"absolute member", {"/tmp/x"}, "w:gz", key, false, 0, damaged},
    };
    std::string before = PendingRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(prog + "/reader-run.txt");
        TulveWriteFile(Ini(), before);
        // For the cut case the archive is made unsigned, halved and signed afterwards, so the
        // signature matches the broken bytes and the archive check alone can refuse them.
        MakeSignedArchive(c.members, c.mode, c.cutBeforeSigning ? "" : c.signingKey);
        if (c.cutBeforeSigning) {
            fs::resize_file(Archive(), fs::file_size(Archive()) / 2);
            ASSERT_EQ(TulveSystem({KJ_PYTHON3, KJ_MAKE_UPDATE, "sign", Archive(), c.signingKey,
                                   Archive()}),
                      0);
        }
        std::string bytes = TulveReadFile(Archive());
        if (c.flipAt < 0) {
            bytes.resize(bytes.size() / 2);
        } else if (c.flipAt > 0) {
            // Flips one bit and leaves the length alone, so the size cannot give the change away.
            bytes[bytes.size() - static_cast<size_t>(c.flipAt)] ^= 0x20;
        }
        TulveWriteFile(Archive(), bytes);
        TulveRunResult r = Run();
        EXPECT_EQ(r.status, 0) << r.err;
        // The log is not removed between cases, because no case may ever write to it.
        EXPECT_EQ(ScriptLog(), "");
        EXPECT_EQ(TulveReadFile(Ini()), before);
        EXPECT_EQ(r.Count(c.refusal), 1u) << r.err;
        EXPECT_FALSE(fs::exists(Archive() + ".sig"));
        EXPECT_TRUE(ReaderRan());
    }
}

TEST_F(TulveLauncherTest, WithoutAnUpdateKeyNothingIsInstalled) {
    MakeArchive({"kjreader"});
    // The archive is signed correctly, which leaves the absent key as the one reason to refuse it.
    fs::remove(prog + "/system/update-key.pem");
    TulveRunResult r = Run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Count("Error : no update key " + prog + "/system/update-key.pem"), 1u) << r.err;
    EXPECT_EQ(ScriptLog(), "");
    EXPECT_EQ(Recorded("argv"), std::vector<std::string>{Reader()});
}

TEST_F(TulveLauncherTest, FailedStepPutsTheReaderBack) {
    struct Case {
        const char* name;
        const char* body;
        const char* log;
    };
    // Each body acts in one step and falls through to "exit 0" in the other. The last case ends
    // with success but leaves an empty reader, so the launcher has to look at the file and not
    // just at the script's status.
    const Case cases[] = {
        {"unpack fails", "[ \"$2\" = -unpack ] && exit 1", "[-unpack]\n"},
        {"update removes the reader and fails",
         "[ \"$2\" = -update ] && { rm -f \"$1/kjreader\"; exit 1; }", "[-unpack]\n[-update]\n"},
        {"update truncates the reader", "[ \"$2\" = -update ] && : > \"$1/kjreader\"",
         "[-unpack]\n[-update]\n"},
    };
    std::string before = PendingRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script appends to its log and the reader's record survives a run, so both must go or
        // a case would see the one before it.
        fs::remove(prog + "/script.log");
        fs::remove(prog + "/reader-run.txt");
        TulveWriteFile(Ini(), before);
        MakeArchive({"kjreader"});
        SetScript(c.body);
        TulveRunResult r = Run();
        EXPECT_EQ(r.status, 0) << r.err;
        std::string log = ScriptLog();
        for (size_t at; (at = log.find("[" + prog + "]")) != std::string::npos;) {
            // Drops the directory and its two brackets, so "[dir][-unpack]" is compared as
            // "[-unpack]".
            log.erase(at, prog.size() + 2);
        }
        EXPECT_EQ(log, c.log);
        // An unchanged record still has its pending mark and the old installed version.
        EXPECT_EQ(TulveReadFile(Ini()), before);
        EXPECT_EQ(r.Count("update failed, the reader is kept"), 1u) << r.err;
        ExpectOldReaderStarted(r);
    }
}

TEST_F(TulveLauncherTest, NewReaderThatCannotStartIsReplacedByTheKeptOne) {
    MakeArchive({"kjreader"});
    std::string before = PendingRecord();
    TulveWriteFile(Ini(), before);
    // The file is not empty and the script succeeds, so the fault comes to light only when the
    // launcher tries to start it.
    SetScript("[ \"$2\" = -update ] && printf 'not a program' > \"$1/kjreader\"");
    TulveRunResult r = Run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Count(kStartFailed), 1u);
    // One message for each start attempt: the new reader, then the kept one. Just the first of
    // them fails.
    EXPECT_EQ(r.Count(kNoPara), 2u);
    EXPECT_EQ(TulveReadFile(Ini()), before);
    ExpectOldReaderStarted(r);
}

TEST_F(TulveLauncherTest, StartAfterAKilledUpdatePutsTheKeptReaderBack) {
    MakeArchive({"kjreader"});
    std::string before = PendingRecord();
    TulveWriteFile(Ini(), before);
    // The reader is emptied before "waiting" appears, so once the test sees that file the damage
    // is already done. The sleep holds the update open long enough to be cut off.
    SetScript("[ \"$2\" = -update ] && { : > \"$1/kjreader\"; : > \"$1/waiting\"; sleep 60; }");
    std::string out = root + "/first.out";
    std::string err = root + "/first.err";
    pid_t pid = TulveStart(How(), out, err);
    ASSERT_GT(pid, 0);
    // The wait ends after 20 seconds at the latest; the assertion after the loop then tells a
    // timeout from a script that got there.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(prog + "/waiting") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(prog + "/waiting"));
    TulveFinish(pid, out, err, 0);
    // Confirms the state the second start has to repair: an empty reader, and none run so far.
    ASSERT_EQ(fs::file_size(Reader()), 0u);
    ASSERT_FALSE(ReaderRan());

    // The script would now succeed, and its old log is removed, so a line found later could only
    // come from the second start.
    SetScript("");
    fs::remove(prog + "/script.log");
    TulveRunResult r = Run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Count("an unfinished update was undone"), 1u) << r.out;
    EXPECT_EQ(ScriptLog(), "") << "the update waits for the next start";
    EXPECT_EQ(TulveReadFile(Ini()), before);
    ExpectOldReaderStarted(r);
}

TEST_F(TulveLauncherTest, NoReaderFailsTwiceAfterAnUpdate) {
    fs::remove(Reader());
    MakeArchive({"kjreader"});
    TulveRunResult r = Run();
    // With no reader to keep, the start after the update and the fallback both fail, which gives
    // two messages.
    EXPECT_EQ(r.Count(kStartFailed + Reader() + " )"), 2u) << r.out;
    EXPECT_EQ(r.Count(" Fail  : No such file or directory"), 2u) << r.err;
    EXPECT_EQ(r.status, 1) << "the work directory came from the program path";
    TulveRunResult plain = Run({"-d", "x"});
    // The debug form has no fallback: one attempt, and a different exit status from the ordinary
    // road.
    EXPECT_EQ(plain.Count(kStartFailed), 1u);
    EXPECT_EQ(plain.status, 255);
}

TEST_F(TulveLauncherTest, WorkDirectoryIsTheFolderOfTheResolvedProgramPath) {
    struct Case {
        const char* cwd;
        const char* argv0;
        const char* work;
        int status;
    };
    // Parent parts are resolved against cwd before the folder is taken: "x/y/../b/tulve" from w
    // gives w/x/b. In these cases a name beginning with "./" ends with status 2 and the others
    // with 1.
    const Case cases[] = {
        {"w/b", "./tulve", "w/b", 2},
        {"w", "./b/tulve", "w/b", 2},
        {"w", "a/../b/tulve", "w/b", 1},
        {"w/a", "../app/tulve", "w/app", 1},
        {"w", "x/y/../b/tulve", "w/x/b", 1},
    };
    // w/a and w/x/y hold no launcher but must exist, since the system walks through them to follow
    // the ".." parts.
    for (const char* d : {"w/a", "w/b", "w/app", "w/x/y", "w/x/b"}) {
        fs::create_directories(root + "/" + d);
    }
    for (const char* d : {"w/b", "w/app", "w/x/b"}) {
        fs::copy_file(KJ_TULVE, root + "/" + d + "/tulve");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv0);
        TulveInvocation how = How();
        how.cwd = root + "/" + c.cwd;
        how.argv0 = c.argv0;
        how.program = c.argv0;
        TulveRunResult r = RunAs(how);
        // These folders have no reader to record anything, so the work directory is read from the
        // launcher's own output.
        EXPECT_EQ(r.Count("get ENV :" + root + "/" + c.work + "\n"), 1u) << r.out;
        EXPECT_EQ(r.status, c.status) << "no reader there: the launcher ends";
    }
}
} // namespace
