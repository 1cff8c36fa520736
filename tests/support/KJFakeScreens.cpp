/*
 * Makes fake main, registration and reading screens for the code that switches between them, and
 * logs what happens to them. Each maker draws a serial, logs the "new" line and returns a screen
 * built around a FakeScreen, which counts the screen as alive and logs its calls. One serial runs
 * through all three kinds, so a main, a reading and a second main screen are main#1, mag#2 and
 * main#3. The screens keep a reference to KJFakeScreens, which therefore must outlive them.
 */
#include "tests/support/KJFakeScreens.h"

#include "core/IMagScreen.h"
#include "core/IMainScreen.h"
#include "core/IUserRegScreen.h"

#include <QString>

namespace {
// Held by value in each fake, so that the count and the "delete" line need no code in the fakes
// themselves.
class FakeScreen {
public:
    FakeScreen(KJFakeScreens& log, const std::string& kind, int serial)
        : m_log(log), m_kind(kind), m_name(kind + "#" + std::to_string(serial)) {
        m_log.Born(m_kind, 1);
    }
    ~FakeScreen() {
        m_log.Log("delete " + m_name);
        m_log.Born(m_kind, -1);
    }
    // "what name rest" for "what rest".
    void Log(const std::string& what) {
        // The name goes in after the first word: on main#1, "time 9:30" becomes "time main#1 9:30"
        // and "tip" becomes "tip main#1".
        size_t space = what.find(' ');
        m_log.Log(space == std::string::npos
                      ? what + " " + m_name
                      : what.substr(0, space) + " " + m_name + what.substr(space));
    }

private:
    KJFakeScreens& m_log;
    std::string m_kind;
    std::string m_name;
};

class FakeMain : public IMainScreen {
public:
    FakeMain(KJFakeScreens& log, int serial) : m_screen(log, "main", serial) {}
    void SetTime(_zTMSG clock) override {
        // The hour is in p2 and the minute in p1, written without leading zeros: 9 and 5 give
        // "9:5".
        m_screen.Log("time " + std::to_string(clock.p2) + ":" + std::to_string(clock.p1));
    }
    void SetMenuVisiable(int visible) override { m_screen.Log("menu" + std::to_string(visible)); }
    void LoadMagFailedTiShi() override { m_screen.Log("tip"); }
    void SetXiaXin() override { m_screen.Log("offline"); }
private:
    FakeScreen m_screen;
};

class FakeUserReg : public IUserRegScreen {
public:
    FakeUserReg(KJFakeScreens& log, int serial) : m_screen(log, "reg", serial) {}
    int GoAutoLog() override {
        m_screen.Log("autolog");
        return 1;
    }
    void SendLoginMsg() override { m_screen.Log("register"); }

private:
    FakeScreen m_screen;
};

class FakeMag : public IMagScreen {
public:
    FakeMag(KJFakeScreens& log, int serial, uint32_t err)
        : m_screen(log, "mag", serial), m_err(err) {}
    int GetOpenMagStatus() override { return m_err == 0 ? 1 : 0; }
    uint32_t GetOpenMagErrType() override { return m_err; }
    void Initialize() override { m_screen.Log("init"); }

private:
    FakeScreen m_screen;
    uint32_t m_err;
};

// A null pointer is logged as "null", so that it differs from an empty text in the log.
std::string Utf8(const kjchar* text) {
    if (text == nullptr) {
        return "null";
    }
    return QString::fromUtf16(text).toStdString();
}
} // namespace

KJFakeScreens::KJFakeScreens() {
    IScreenFactory::Install(this);
    IMagReader::Install(this);
}

KJFakeScreens::~KJFakeScreens() {
    // The seams are left empty and not given back to an earlier maker, so only one KJFakeScreens
    // should be installed at a time.
    IScreenFactory::Install(nullptr);
    IMagReader::Install(nullptr);
}

IMainScreen* KJFakeScreens::NewMain(int32_t flag) {
    int serial = 0;
    {
        // The lock covers the serial alone: Log takes the same mutex, which is not recursive, and
        // would deadlock inside this block.
        std::lock_guard<std::mutex> lock(m_mutex);
        serial = ++m_serial;
    }
    Log("new main#" + std::to_string(serial) + " flag " + std::to_string(flag));
    auto* main = new FakeMain(*this, serial);
    // Runs with no lock held, so the hook may call Log, Take or Alive. The new screen already
    // counts as alive, but the caller does not have its pointer yet.
    if (m_onNewMain) {
        m_onNewMain();
    }
    return main;
}

IUserRegScreen* KJFakeScreens::NewUserReg(uint8_t type, int32_t flag, const kjchar* text) {
    int serial = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        serial = ++m_serial;
    }
    Log("new reg#" + std::to_string(serial) + " type " + std::to_string(type) + " flag " +
        std::to_string(flag) + " text " + Utf8(text));
    return new FakeUserReg(*this, serial);
}

IMagScreen* KJFakeScreens::NewMagShow(const kjchar* path, int32_t mode, uint16_t page,
                                       uint8_t kind) {
    int serial = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        serial = ++m_serial;
    }
    Log("new mag#" + std::to_string(serial) + " " + Utf8(path) + " mode " + std::to_string(mode) +
        " page " + std::to_string(page) + " kind " + std::to_string(kind));
    // The error type is copied now, so a later ReaderFails does not change a screen that is
    // already made.
    return new FakeMag(*this, serial, m_readerErr);
}

void KJFakeScreens::SetLastRead(uint32_t magId, int32_t page) {
    Log("lastread " + std::to_string(magId) + " " + std::to_string(page));
}

void KJFakeScreens::Log(const std::string& event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(event);
}

void KJFakeScreens::Born(const std::string& kind, int delta) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Any kind other than "main" and "reg" counts as a reading screen, here and in Alive.
    int& count = kind == "main" ? m_mains : kind == "reg" ? m_regs : m_mags;
    count += delta;
}

int KJFakeScreens::Alive(const std::string& kind) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return kind == "main" ? m_mains : kind == "reg" ? m_regs : m_mags;
}

std::vector<std::string> KJFakeScreens::Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> taken;
    taken.swap(m_events);
    return taken;
}
