// The settings record, the user record and the private settings are changed by the dispatcher
// while the network worker saves them: every saved file (and every copy read) is one whole state.
// The settings screen's save writes the settings record itself, at the same time as the worker's
// idle save.
#include "core/KJGStatus.h"
#include "core/KJUserInfo.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJTestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {
// Each number up to this one fits in sixteen bits, which the private settings test needs when it
// stores the number in continuePage and compares it with continueMagId.
constexpr uint32_t kChanges = 300;
const std::string kPhone = "/ezxlocal/download/mystuff/Korvalen";

// change(i) runs for i = 1..kChanges on a dispatcher thread while a worker thread keeps calling
// save(), which checks what it saved.
template <typename Change, typename Save> void SaveWhileChanging(Change change, Save save) {
    // Raised after the last change, so a worker that sees the flag knows that every change is in.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        while (!done.load()) {
            save();
        }
        // One more save after the flag is seen: the save before it may have started ahead of
        // change 300, and the tests compare the final file with kChanges. It also gives at least
        // one save if the dispatcher finishes first.
        save();
    });
    std::thread dispatcher([&] {
        for (uint32_t i = 1; i <= kChanges; ++i) {
            change(i);
        }
        done.store(true);
    });
    dispatcher.join();
    worker.join();
}

template <typename T> T FromFile(const std::string& bytes) {
    T record{};
    // A size mismatch is reported but does not stop the function, so the copy below takes the
    // smaller size; a short file leaves the rest of the record zero.
    EXPECT_EQ(bytes.size(), sizeof(T));
    memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof(T)));
    return record;
}

// A settings record in which several fields tell the same number.
void CheckSettings(const _zTTULVEINI& ini) {
    // Traffic 27, for example, goes with updateServer 189 and an id made of 'b', since 27 % 26 is
    // 1. A record mixed from changes 26 and 27 would fail one of these checks.
    EXPECT_EQ(ini.updateServer, ini.traffic * 7);
    // strnlen stops at the end of the field, so an id without a terminator is still read within
    // bounds.
    const std::string id(ini.clientId, strnlen(ini.clientId, sizeof(ini.clientId)));
    const char c = static_cast<char>('a' + ini.traffic % 26);
    // Traffic 0 is the record before the first change, when the id is still empty.
    EXPECT_EQ(id, ini.traffic == 0 ? std::string() : std::string(sizeof(ini.clientId) - 1, c));
}
} // namespace

class KJSharedRecordsTest : public KJProgramDirFixture {
protected:
    std::string Saved(const std::string& relative) const {
        return KJReadFile(Root() + kPhone + "/" + relative);
    }
};

TEST_F(KJSharedRecordsTest, SettingsSavedWhileTheDispatcherChangesThem) {
    KJGStatus* status = KJGStatus::GetInst();
    SaveWhileChanging(
        [status](uint32_t i) {
            status->ChangeTulveIni([i](_zTTULVEINI& ini) {
                ini.traffic = i;
                // The last byte is left as it was, so the text keeps its terminator.
                memset(ini.clientId, 'a' + i % 26, sizeof(ini.clientId) - 1);
                ini.updateServer = i * 7;
            });
        },
        [&] {
            // The copy in memory is checked as well as the file, since either could be taken in
            // the middle of a change.
            CheckSettings(status->GetTulveIni());
            ASSERT_EQ(status->WriteTulveIni(), 1);
            CheckSettings(FromFile<_zTTULVEINI>(Saved("system/mainini.dat")));
        });
    EXPECT_EQ(FromFile<_zTTULVEINI>(Saved("system/mainini.dat")).traffic, kChanges);
}

TEST_F(KJSharedRecordsTest, UserRecordSavedWhileTheDispatcherChangesIt) {
    KJUserInfo* user = KJUserInfo::GetInst();
    SaveWhileChanging(
        [user](uint32_t i) {
            _zBaseUserInof record{};
            record.userId = i;
            const std::u16string nick = KJU16("reader " + std::to_string(i));
            // The count takes in the terminator: "reader 7" is copied as nine units.
            memcpy(record.nick, nick.c_str(), (nick.size() + 1) * sizeof(kjchar));
            snprintf(record.password, sizeof(record.password), "pw%u", i);
            ASSERT_EQ(user->SetBasicUserInfo(record), 1);
        },
        [&] {
            ASSERT_EQ(user->WriteBaseUserInfo(), 1);
            const std::string bytes = Saved("login/login.dat");
            _zBaseUserInof r{};
            ASSERT_EQ(KJUserInfo::ParseUserRecord(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                  static_cast<uint32_t>(bytes.size()), r),
                      1);
            // Changes start at 1, so user id 0 is the record from before the first one, with no
            // nick and password to compare.
            if (r.userId == 0) {
                return;
            }
            const std::string id = std::to_string(r.userId);
            EXPECT_EQ(std::string(r.password), "pw" + id);
            EXPECT_EQ(std::u16string(r.nick), KJU16("reader " + id));
        });
    EXPECT_EQ(user->GetUserID(), kChanges);
}

TEST_F(KJSharedRecordsTest, PrivateSettingsSavedWhileTheDispatcherChangesThem) {
    KJUserInfo* user = KJUserInfo::GetInst();
    // Set before the threads start, because the saved file is looked up in folder 5.
    user->SetUserID(5);
    SaveWhileChanging(
        [user](uint32_t i) {
            user->ChangePrivateIni([i](_zTPRIVATEINI& p) {
                p.continueMagId = i;
                snprintf(p.mobile, sizeof(p.mobile), "%u", i);
                p.continuePage = static_cast<uint16_t>(i);
            });
        },
        [&] {
            ASSERT_EQ(user->WritePrivateIni(), 1);
            const auto p = FromFile<_zTPRIVATEINI>(Saved("5/system/privateini.dat"));
            EXPECT_EQ(p.continuePage, p.continueMagId);
            if (p.continueMagId != 0) {
                EXPECT_EQ(std::string(p.mobile), std::to_string(p.continueMagId));
            }
        });
    EXPECT_EQ(user->GetPrivateIni().continueMagId, kChanges);
}

// Each save of the settings screen moves storage and access point together (their sum stays 3);
// the worker's idle saves run meanwhile through the same temporary file.
TEST_F(KJSharedRecordsTest, SettingsScreenSavesAgainstIdleSaves) {
    KJGStatus* status = KJGStatus::GetInst();
    const auto whole = [&] {
        const _zTTULVEINI saved = FromFile<_zTTULVEINI>(Saved("system/mainini.dat"));
        EXPECT_EQ(saved.storageLocation + saved.accessPoint, 3);
    };
    // Gives the pair its sum of 3 before either thread starts; the write below puts it on disk, so
    // no check meets values from before the test.
    status->ChangeTulveIni([](_zTTULVEINI& ini) {
        ini.storageLocation = STORAGE_CARD;
        ini.accessPoint = ACCESS_CMWAP;
    });
    ASSERT_EQ(status->WriteTulveIni(), 1);
    SaveWhileChanging(
        [&](uint32_t i) {
            const auto access = static_cast<uint8_t>(i % 2 == 0 ? ACCESS_CMWAP : ACCESS_CMNET);
            status->ChangeTulveIni([access](_zTTULVEINI& ini) {
                ini.storageLocation = static_cast<uint8_t>(3 - access);
                ini.accessPoint = access;
            });
            status->SetNetType(static_cast<char>(access));
            ASSERT_EQ(status->WriteTulveIni(), 1);
            // The file read here may already be the worker's newer save, so the check asks for the
            // sum and not for this change's own values.
            whole();
        },
        [&] {
            ASSERT_EQ(status->WriteTulveIni(), 1);
            whole();
        });
    // Change 300 is even, so the last state has ACCESS_CMWAP.
    EXPECT_EQ(FromFile<_zTTULVEINI>(Saved("system/mainini.dat")).accessPoint, ACCESS_CMWAP);
}
