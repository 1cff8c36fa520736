/*
 * Sends Qt events to a real main window and checks the messages it posts, which a sink collects in
 * place of the normal queue. Taking from the sink also empties it, so the tests take once to
 * discard what their preparation caused and again for the step under test. The rest covers what
 * the window does besides input: repainting after a flush from another thread, the clock timer,
 * the list of network profiles and the payment service it installs.
 */
#include "app/KJWidget.h"
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJScreenImage.h"
#include "core/KJScreenLock.h"
#include "core/KJTulVe.h"
#include "tests/support/KJPostSink.h"
#include "tests/support/KJQtAppFixture.h"
#include "tests/support/KJRecordingSeams.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtTest/QTest>

#include "ui/KJEditor.h"
#include "ui/KJLineEdit.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
// The main window on a fresh device, with what it posts redirected into a recording queue.
class KJWidgetTest : public KJQtAppFixture {
protected:
    void SetUp() override {
        KJQtAppFixture::SetUp();
        KJGStatus::GetInst()->SetScrArea(240, 320);
        window = std::make_unique<KJWidget>(nullptr, "kj");
        // The sink comes after the window and goes before it, so it records nothing from the
        // window's construction or destruction.
        sink = std::make_unique<KJPostSink>();
    }
    void TearDown() override {
        sink.reset();
        window.reset();
        KJQtAppFixture::TearDown();
    }

    // Qt separates the button that caused an event from those held after it: a move has no causing
    // button, and a release no longer lists the released one. The event is handled before this
    // call returns.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(window->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &e);
    }

    // The path must hold at least one point. The release happens at the last point, where the last
    // move already was.
    void Drag(const std::vector<QPoint>& path) {
        Mouse(QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
        for (size_t i = 1; i < path.size(); ++i) {
            Mouse(QEvent::MouseMove, path[i], Qt::NoButton, Qt::LeftButton);
        }
        Mouse(QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
    }

    std::unique_ptr<KJWidget> window;
    std::unique_ptr<KJPostSink> sink;
};

// Nine points from (20, 40) to (180, 120). Both coordinates grow at every step, so the order of
// the moves can be read from x alone.
std::vector<QPoint> DragPath() {
    std::vector<QPoint> path;
    for (int i = 0; i <= 8; ++i) {
        path.push_back(QPoint(20 + 20 * i, 40 + 10 * i));
    }
    return path;
}

TEST_F(KJWidgetTest, OtherButtonsThanTheLeftPostNothing) {
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(window.get(), b, Qt::NoModifier, QPoint(30, 40));
        // A drag with the wrong button must be ignored as well, not just its click.
        Mouse(QEvent::MouseMove, QPoint(50, 60), Qt::NoButton, b);
    }
    Mouse(QEvent::MouseMove, QPoint(70, 80), Qt::NoButton, Qt::NoButton); // hovering
    EXPECT_TRUE(sink->Take().empty());
}

TEST_F(KJWidgetTest, LeftDragPostsOnePenDownCollapsedMovesAndOnePenUp) {
    std::vector<QPoint> path = DragPath();
    Drag(path);
    std::vector<_zTMSG> got = sink->Take();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(KJWord32(got.front().id), MSG_PEN_DOWN);
    EXPECT_EQ(got.front().p1, 20u);
    EXPECT_EQ(got.front().p2, 40u);
    EXPECT_EQ(KJWord32(got.back().id), MSG_PEN_UP);
    EXPECT_EQ(got.back().p1, 180u);
    EXPECT_EQ(got.back().p2, 120u);
    // At most one press, eight moves and one release for the nine points, which makes ten. Fewer
    // are fine, since waiting moves may be merged.
    EXPECT_LE(got.size(), path.size() + 1);
    uintptr_t lastX = 20;
    for (size_t i = 1; i + 1 < got.size(); ++i) {
        EXPECT_EQ(KJWord32(got[i].id), MSG_PEN_MOVE);
        EXPECT_GT(got[i].p1, lastX) << "moves arrive in order";
        lastX = got[i].p1;
    }

    // With the dispatcher held up, every move still waiting is dropped by the next message.
    {
        // Holding the screen lock stops the dispatcher from taking anything, so all eight moves
        // are still waiting when their successors arrive.
        std::lock_guard<std::mutex> busy(KJScreenLock::Get());
        Drag(path);
    }
    std::vector<uint32_t> ids;
    for (const _zTMSG& m : sink->Take()) {
        ids.push_back(KJWord32(m.id));
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{MSG_PEN_DOWN, MSG_PEN_UP}));
}

TEST_F(KJWidgetTest, KeyReleasesOfThePhoneKeysOnly) {
    struct Case {
        Qt::Key key;
        uint32_t code; // 0: nothing posted
    };
    // The main Return key selects while the keypad's Enter does not, and the soft keys come from
    // F1 and F2, not from the context keys.
    const Case cases[] = {{Qt::Key_Return, KEY_SELECT}, {Qt::Key_Left, KEY_LEFT},
                          {Qt::Key_Up, KEY_UP},         {Qt::Key_Right, KEY_RIGHT},
                          {Qt::Key_Down, KEY_DOWN},     {Qt::Key_F1, KEY_SOFT_LEFT},
                          {Qt::Key_F2, KEY_SOFT_RIGHT}, {Qt::Key_F3, 0},
                          {Qt::Key_Enter, 0},
                          {Qt::Key_Escape, 0},          {Qt::Key_Context1, 0},
                          {Qt::Key_Context2, 0},        {Qt::Key_Menu, 0},
                          {Qt::Key_Space, 0},           {Qt::Key_A, 0}};
    for (const Case& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &press);
        // Taking here also keeps a message caused by the press from being counted for the release.
        EXPECT_TRUE(sink->Take().empty()) << "a press posts nothing: key " << c.key;
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &release);
        std::vector<_zTMSG> got = sink->Take();
        if (c.code == 0) {
            EXPECT_TRUE(got.empty()) << "key " << c.key;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << "key " << c.key;
        EXPECT_EQ(KJWord32(got[0].id), MSG_KEY_UP);
        EXPECT_EQ(got[0].p1, c.code);
        EXPECT_EQ(got[0].p2, 0u);
    }
}

TEST_F(KJWidgetTest, HiddenEntryFieldsLeaveThePhoneKeysWithTheWindow) {
    KJEditor::Create(window.get());
    window->show();
    Spin(100);
    QWidget* focus = QApplication::focusWidget();
    // Having no focus at all is accepted too. What must not happen is that an invisible field
    // holds the focus, as it would swallow the phone keys.
    EXPECT_TRUE(focus == nullptr || focus == window.get() || focus->isVisible())
        << focus->objectName().toStdString();
}

// A focused field keeps the letters and the cursor keys; the board still gets Up, Down, Return
// and the soft keys, and a tap focuses the field.
TEST_F(KJWidgetTest, AFocusedEntryFieldPassesTheBoardsKeysOn) {
    KJEditor* editor = KJEditor::Create(window.get());
    window->show();
    window->activateWindow();
    // A field can take the keyboard focus only in an active window, so the tap below has to wait
    // for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    editor->SetEditRect(1, {20, 100, 100, 24});
    editor->SetVisible(1, 1);
    ASSERT_TRUE(SpinUntil([&] { return editor->Widget(1)->isVisible(); }));
    QTest::mouseClick(editor->Widget(1), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(SpinUntil([&] { return editor->GetEditIdx() == 1; }));
    // Drops what showing the field and tapping it may have posted.
    sink->Take();
    const std::pair<Qt::Key, uint32_t> cases[] = {
        {Qt::Key_Up, KEY_UP},         {Qt::Key_Down, KEY_DOWN},         {Qt::Key_Return, KEY_SELECT},
        {Qt::Key_F1, KEY_SOFT_LEFT},  {Qt::Key_F2, KEY_SOFT_RIGHT},     {Qt::Key_Left, 0},
        {Qt::Key_A, 0}};
    for (const auto& [key, code] : cases) {
        QTest::keyClick(editor->Widget(1), key);
        std::vector<uint32_t> keys;
        for (const _zTMSG& m : sink->Take()) {
            // Other kinds of message may be posted along the way, and only key messages are
            // compared.
            if (KJWord32(m.id) == MSG_KEY_UP) {
                keys.push_back(static_cast<uint32_t>(m.p1));
            }
        }
        EXPECT_EQ(keys, code == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{code})
            << "key " << key;
    }
    // The letter reached the field and none of the other keys left text in it.
    EXPECT_EQ(editor->Widget(1)->text(), QStringLiteral("a"));
}

// Counts the paint events of a widget and the area they covered.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            // Areas are added up because one repaint may arrive as several paint events.
            region += static_cast<QPaintEvent*>(e)->region();
        }
        // Returning false lets the widget still receive the event and paint itself.
        return false;
    }
    QRegion region;
};

TEST_F(KJWidgetTest, FlushFromTheDispatcherQueuesARepaintOfTheSurface) {
    window->show();
    Spin(100);
    PaintWatch watch;
    window->installEventFilter(&watch);
    _zTRECT r{10, 20, 30, 40};
    std::thread dispatcher([&] {
        // The flush runs with the lock held, as on the real dispatcher.
        std::lock_guard<std::mutex> lock(KJScreenLock::Get());
        _zTCOLOR red{255, 0, 0, 0};
        KJScreenImage::GetOffImage()->FillRect(&r, red);
        KJScreenImage::GetOffImage()->FlushOffImage(r);
    });
    dispatcher.join(); // a repaint on the flushing thread would wait for the lock it holds
    ASSERT_TRUE(SpinUntil([&] { return watch.region.contains(QRect(10, 20, 30, 40)); }));
    QImage shown = window->grab().toImage();
    // The point (25, 40) lies inside the filled area, which spans x 10 to 39 and y 20 to 59; (5,
    // 5) lies outside and must keep the white background.
    EXPECT_EQ(shown.pixelColor(25, 40), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(255, 255, 255));
    window->removeEventFilter(&watch);
}

TEST_F(KJWidgetTest, ClockRunsThePeriodicWork) {
    // A 20 millisecond interval makes the periodic work happen within the test's waiting time; its
    // query for load missions is the visible sign.
    window->SetTimer(KJTulVe::kClockTimerId, 20);
    KJRecordingNet net;
    EXPECT_TRUE(SpinUntil([&] { return net.Count("GetLoadMission") > 0; }));
}

TEST_F(KJWidgetTest, ProfileNamesInThePlatformsOrderPastTheFirstTen) {
    std::string names;
    QStringList expected;
    // Counting down from AP12 to AP1 gives an order that neither sorting by number nor by name
    // would produce, so a sorted list fails. The last name checks that UTF-8 text survives.
    for (int i = 12; i >= 1; --i) {
        names += (names.empty() ? "" : ",") + std::string("AP") + std::to_string(i);
        expected.append(QStringLiteral("AP%1").arg(i));
    }
    WriteDeviceFile("/device.conf", "net_profiles=" + names + ",接入点\n");
    expected.append(QString::fromUtf8("接入点"));
    EXPECT_EQ(window->getProfileNameList(), expected);
}

// A payment service made before the window, as the reader's main would install it.
class KJWidgetPayTest : public KJWidgetTest {
protected:
    void SetUp() override {
        // The maker has to be set before the base class builds the window. It is a plain function
        // without captures, which is why the service is static.
        KJWidget::SetPayServiceMaker([]() -> IPayService* { return s_pay; });
        KJWidgetTest::SetUp();
        s_pay->Take(); // the one service lives on from test to test: only this test's calls count
    }
    void TearDown() override {
        // The window is destroyed first, then the maker is cleared so that windows of later tests
        // get no payment service from here.
        KJWidgetTest::TearDown();
        KJWidget::SetPayServiceMaker(nullptr);
    }
    static KJRecordingPay* s_pay;
};
KJRecordingPay* KJWidgetPayTest::s_pay = new KJRecordingPay; // the application keeps it

TEST_F(KJWidgetPayTest, TheWindowGivesTheApplicationItsPaymentService) {
    // The call goes to KJTulVe, not to the window, so it reaches the recorder only if the window
    // handed its service over.
    KJTulVe::GetInst()->PayServiceOnTimer();
    EXPECT_EQ(s_pay->Take(), std::vector<std::string>{"OnTimer"});
}
} // namespace
