/*
 * Checks how SetWorkEnv derives the program's directory from argv[0] and stores it in KJPath, and
 * which start argument StartArgument passes on. The fixture builds real programs and a link in a
 * temporary folder, and each run changes the working directory, the PATH variable or the stored
 * path of the whole process, so the first two are put back afterwards.
 */
#include "app/KJStartup.h"
#include "core/KJPath.h"
#include "tests/support/KJTempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// The temporary folder may itself be reached through a link, and SetWorkEnv stores resolved paths,
// so the expected strings must be resolved too. A path that cannot be resolved comes back
// unchanged.
std::string Real(const std::string& path) {
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) != nullptr ? std::string(buf) : path;
}

void MakeProgram(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    // The execute permission lets the file count as a program in a PATH search.
    chmod(path.c_str(), 0755);
}

// Every case runs in a folder of its own with a program "bin/kjreader", a second program
// "bin/reader-dev", a folder "app" and a link "link/kjreader" to the first program.
class SetWorkEnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_base = Real(m_dir.Path());
        MakeProgram(m_base + "/bin/kjreader");
        MakeProgram(m_base + "/bin/reader-dev");
        fs::create_directories(m_base + "/app");
        fs::create_directories(m_base + "/link");
        fs::create_symlink(m_base + "/bin/kjreader", m_base + "/link/kjreader");
        m_savedCwd = fs::current_path().string();
        const char* path = getenv("PATH");
        m_savedPath = path != nullptr ? path : "";
    }
    void TearDown() override {
        // The process steps out of the temporary folder before m_dir, destroyed after this method,
        // goes away.
        fs::current_path(m_savedCwd);
        setenv("PATH", m_savedPath.c_str(), 1);
    }

    // SetWorkEnv run in cwd; the program directory it stored.
    std::string Run(const char* argv0, const std::string& cwd) {
        fs::current_path(cwd);
        // The marker would survive a call that stored nothing, so an earlier result cannot pass
        // for a new one.
        KJPath::SetMudulePath("unset");
        EXPECT_EQ(SetWorkEnv(argv0), 1) << (argv0 != nullptr ? argv0 : "(null)");
        return KJPath::GetMudulePath();
    }

    KJTempDir m_dir;
    std::string m_base;
    std::string m_savedCwd;
    std::string m_savedPath;
};

TEST_F(SetWorkEnvTest, DirectoryOfTheProgramHoweverItIsNamed) {
    struct Case {
        std::string argv0;
        std::string cwd;
        std::string expected;
    };
    // The names under /data need not exist: the dots in them are then removed by text alone,
    // turning /data/app/../app2/. into /data/app2.
    const Case cases[] = {
        {m_base + "/bin/kjreader", "/", m_base + "/bin"},
        {"./kjreader", m_base + "/bin", m_base + "/bin"},
        {"./kjreader", m_base + "/app", m_base + "/app"}, // no such file: the folder stands
        {"./kjreader", "/", "/"},
        {"./reader-dev", m_base + "/bin", m_base + "/bin"}, // any name, not just 8 letters
        {"../bin/kjreader", m_base + "/app", m_base + "/bin"},
        {"/data/app/kjreader", "/", "/data/app"},
        {"/data/app/../app2/./kjreader", "/", "/data/app2"},
        {m_base + "/link/kjreader", "/", m_base + "/bin"}, // a link leads to the real program
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.argv0.c_str(), c.cwd), c.expected) << c.argv0 << " in " << c.cwd;
    }
}

TEST_F(SetWorkEnvTest, BareNameIsLookedUpOnPath) {
    // The empty entry between the two colons stands for the current directory. The root folder has
    // no such program, so the search must go on to the last entry.
    setenv("PATH", ("/nonexistent::" + m_base + "/bin").c_str(), 1);
    EXPECT_EQ(Run("reader-dev", "/"), m_base + "/bin");
}

TEST_F(SetWorkEnvTest, NoUsableNameTakesTheRunningProgram) {
    std::string own = fs::read_symlink("/proc/self/exe").parent_path().string();
    setenv("PATH", (m_base + "/app").c_str(), 1);
    EXPECT_EQ(Run(nullptr, m_base + "/app"), own);
    EXPECT_EQ(Run("", m_base + "/app"), own);
    EXPECT_EQ(Run("kjreader", m_base + "/app"), own); // not on PATH
}

TEST_F(SetWorkEnvTest, OverlongDirectoryIsRefused) {
    // With the leading slash the directory has kModuleBytes + 1 characters, too many to store.
    std::string deep = "/" + std::string(KJPath::kModuleBytes, 'd') + "/kjreader";
    KJPath::SetMudulePath("kept");
    EXPECT_EQ(SetWorkEnv(deep.c_str()), -1);
    EXPECT_STREQ(KJPath::GetMudulePath(), "kept");
}

TEST(StartArgumentTest, OnlyASingleArgumentIsHandedOn) {
    char prog[] = "kjreader";
    char first[] = "\"/card/a.kjm\"";
    char second[] = "extra";
    char* argv[] = {prog, first, second, nullptr};
    EXPECT_EQ(StartArgument(1, argv), nullptr);
    // The pointers are compared, so the argument must be handed on as it is, quotes included.
    EXPECT_EQ(StartArgument(2, argv), first);
    EXPECT_EQ(StartArgument(3, argv), nullptr);
}
} // namespace
