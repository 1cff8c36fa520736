// The real kjreader run from a program directory of its own that holds the local service's
// address files, in a fresh device root per test: the service, the runs and what they left.
// Test thread.
#pragma once

#include "tests/e2e/KJReaderRun.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJLocalService.h"
#include "tests/support/KJProgramDirFixture.h" // KJReadFile
#include "tests/support/KJTempDir.h"

#include <QCryptographicHash>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline constexpr const char* kDemo = KJ_SOURCE_DIR "/data/demo/service";
inline constexpr char kPhone[] = "/ezxlocal/download/mystuff/Korvalen";
inline constexpr char kCard[] = "/mmc/mmca1/Korvalen";
inline constexpr char kErrorPosted[] = "CCommonLogicHandler : ANS_ERROR";

struct Mode {
    const char* name;
    bool gateway;
    int profileRow; // 0: direct, 1: through the carrier's proxy
};

inline void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

inline constexpr Mode kModes[] = {{"Direct", false, 0}, {"Wap", true, 1}};

class KJReaderFixture : public KJDeviceRootFixture {
protected:
    void SetUp() override {
        KJDeviceRootFixture::SetUp();
        std::filesystem::create_directories(Root() + "/mmc/mmca1");
        // The program directory: the reader and its deployment data, beside which the service
        // writes its address files.
        std::filesystem::create_directories(Prog() + "/icon");
        for (const auto& entry : std::filesystem::directory_iterator(std::string(KJ_DIST_DIR) + "/icon")) {
            std::filesystem::copy(entry.path(), Prog() + "/icon/" + entry.path().filename().string());
        }
        std::error_code linked;
        std::filesystem::create_hard_link(KJ_READER, Reader(), linked);
        if (linked) {
            std::filesystem::copy_file(KJ_READER, Reader());
        }
    }
    // KJ_KEEP_DUMPS names a folder that keeps a copy of every dump of the test, looked at or
    // not (docs/pictures.sh takes the README's pictures from it).
    void TearDown() override {
        const char* keep = getenv("KJ_KEEP_DUMPS");
        if (keep != nullptr) {
            for (const auto& entry : std::filesystem::directory_iterator(work.Path())) {
                if (entry.path().extension() == ".png") {
                    std::filesystem::copy_file(
                        entry.path(), std::string(keep) + "/" + entry.path().filename().string(),
                        std::filesystem::copy_options::overwrite_existing);
                }
            }
        }
        KJDeviceRootFixture::TearDown();
    }
    std::string Prog() const { return work.Path() + "/prog"; }
    std::string Reader() const { return Prog() + "/kjreader"; }

    void StartService(bool gateway, std::vector<std::string> faults = {}) {
        KJLocalService::Options options;
        options.content = kDemo;
        options.gateway = gateway;
        options.faults = std::move(faults);
        options.addressFolder = Prog() + "/icon";
        options.accounts = accounts;
        service = std::make_unique<KJLocalService>(options);
    }
    // A first run: terms accepted, the profile of the mode chosen, then ms of running.
    KJReaderRun FirstRun(const Mode& mode, int ms) {
        return RunReader({"wait 300", "softkey 2", "wait 500",
                          "dialog choose " + std::to_string(mode.profileRow),
                          "wait " + std::to_string(ms), "quit"},
                         ms);
    }
    // Registers the device once; the next start logs in with the stored account. The service
    // keeps its accounts only while it runs.
    void Register(std::vector<std::string> faults = {}) {
        StartService(false, std::move(faults));
        FirstRun(kModes[0], 3000);
    }
    KJReaderRun RunReader(const std::vector<std::string>& steps, int ms) {
        KJReaderRun run = KJRunProgram(Reader(), Root(), work.Path(), steps, ms + 30000);
        EXPECT_FALSE(run.timedOut) << run.out << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
        return run;
    }
    // A screen dump of the run's work folder by name.
    std::string Dump(const std::string& name) const { return work.Path() + "/" + name + ".png"; }
    QImage Image(const std::string& name) const {
        return QImage(QString::fromStdString(Dump(name)));
    }
    // The steps of a start on a registered device (which logs in by itself), then these.
    KJReaderRun LoggedIn(std::vector<std::string> steps, int ms) {
        std::vector<std::string> all{"wait 300", "dialog choose 0", "wait 2500"};
        all.insert(all.end(), steps.begin(), steps.end());
        return RunReader(all, ms);
    }
    // The commands of the service's log in order, and whether they carried a fault. Feed
    // documents (the bookcase's news, the internet tab) are left out: LinesOf("feed").
    std::vector<std::string> Commands(bool withFaults = false) const {
        std::vector<std::string> out;
        for (const std::string& line : service->LogLines()) {
            size_t at = line.find("\"command\": \"");
            const bool feed = line.find("\"command\": \"feed\"") != std::string::npos;
            if (at == std::string::npos || feed) {
                continue;
            }
            at += 12;
            std::string c = line.substr(at, line.find('"', at) - at);
            if (withFaults && line.find("\"fault\"") != std::string::npos) {
                c += "!";
            }
            out.push_back(c);
        }
        return out;
    }
    std::string DumpStep(const std::string& name) const { return "dump " + Dump(name); }
    // The service's log lines of one command.
    std::vector<std::string> LinesOf(const std::string& command) const {
        std::vector<std::string> out;
        for (const std::string& line : service->LogLines()) {
            if (line.find("\"command\": \"" + command + "\"") != std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }
    // The service logs a password as the head of its SHA-256.
    static std::string Digest(const std::string& password) {
        QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(password),
                                                   QCryptographicHash::Sha256);
        return "\"password_sha256\": \"" + hash.toHex().left(16).toStdString() + "\"";
    }
    uint32_t StoredUser() const {
        std::string record = KJReadFile(Root() + kPhone + "/login/login.dat");
        uint32_t id = 0;
        if (record.size() == 168) {
            memcpy(&id, record.data(), 4);
        }
        return id;
    }

    KJTempDir work;
    // The accounts file the services of a test share; empty: each service has its own.
    std::string accounts;
    std::unique_ptr<KJLocalService> service;
};
