/*
 * Drives a ScriptRunner with short text scripts and checks what reaches a real main window: key
 * and pen events, typed text, a picture written to disk, and the answer given to a modal dialog.
 * RecordingWindow turns input events into log strings, which the tests compare in order. Run()
 * loads the steps, starts the runner and spins the event loop until the runner reports that it is
 * finished, so the checks after it see the complete result. The last fixture takes another path:
 * the script comes from an environment variable and the application itself runs it on its main
 * widget.
 */
#include "platform/ScriptRunner.h"
#include "platform/ZBaseDialog.h"
#include "platform/ZGlobal.h"
#include "platform/ZMainWidget.h"
#include "platform/ZPushButton.h"
#include "tests/support/KJQtAppFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {
// A main window that logs the input it receives and paints a red square at (0, 0).
class RecordingWindow : public ZMainWidget {
public:
    // Entries stand in order of arrival, such as "press key 65" or "move 10,5 held"; tests that
    // run more than one script clear the log between the runs.
    std::vector<std::string> log;

protected:
    void keyPressEvent(QKeyEvent* e) override { Key("press", e); }
    void keyReleaseEvent(QKeyEvent* e) override { Key("release", e); }
    void mousePressEvent(QMouseEvent* e) override { Pen("down", e); }
    void mouseMoveEvent(QMouseEvent* e) override { Pen("move", e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Pen("up", e); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The white fill has to come first, or it would cover the red square that the picture
        // tests sample at (5, 5).
        p.fillRect(rect(), Qt::white);
        p.fillRect(0, 0, 10, 10, Qt::red);
    }

private:
    void Key(const char* what, QKeyEvent* e) {
        log.push_back(std::string(what) + " key " + std::to_string(e->key()));
    }
    void Pen(const char* what, QMouseEvent* e) {
        QPoint p = e->position().toPoint();
        // Qt reports the buttons still down after the event, so a press and a drag move carry "
        // held" while the release of the left button does not.
        log.push_back(std::string(what) + " " + std::to_string(p.x()) + "," +
                      std::to_string(p.y()) + (e->buttons() & Qt::LeftButton ? " held" : ""));
    }
};

// A dialog with a list of three rows and OK / Cancel named as its answer buttons.
class ChoiceDialog : public ZBaseDialog {
public:
    // A child of the dialog, which deletes it; the row has to be read before the dialog goes out
    // of scope.
    QListWidget* list;

    ChoiceDialog() {
        // Set before the list is placed, because the list's rectangle is worked out from
        // geometry() and a child is positioned relative to its parent.
        setGeometry(ZGlobal::getDlgMiddleR());
        list = new QListWidget(this);
        list->setGeometry(ZGlobal::diffRect(ZGlobal::getDlgMiddleConR(), geometry()));
        list->addItems({"a", "b", "c"});
        auto* ok = new ZPushButton("OK", this);
        ok->setGeometry(0, 180, 100, 30);
        auto* cancel = new ZPushButton("Cancel", this);
        cancel->setGeometry(120, 180, 100, 30);
        // These connections decide what exec() returns: Accepted for OK, Rejected for Cancel.
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        setAnswerButtons(ok, cancel);
        // Blue does not occur in the window's own painting, so a blue pixel in a dump proves that
        // the dialog was drawn.
        setStyleSheet("background: blue");
    }
};
} // namespace

class ScriptRunnerTest : public KJQtAppFixture {
protected:
    void SetUp() override {
        KJQtAppFixture::SetUp();
        window = std::make_unique<RecordingWindow>();
        window->show();
        // The runner gets a function that yields the window, not the window itself.
        runner = std::make_unique<ScriptRunner>([this] { return window.get(); });
    }
    void TearDown() override {
        // The runner goes before the window its function refers to, and the window goes before the
        // base teardown, since Qt widgets must be destroyed while the application object still
        // exists.
        runner.reset();
        window.reset();
        KJQtAppFixture::TearDown();
    }
    void Run(const std::string& steps) {
        runner->setSteps(QString::fromStdString(steps));
        runner->start();
        // A failed ASSERT here leaves Run() only; the calling test carries on with its own checks.
        ASSERT_TRUE(SpinUntil([this] { return runner->isFinished(); }));
        Spin(5);
    }
    std::unique_ptr<RecordingWindow> window;
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ScriptRunnerTest, KeysAndPenArriveAsQtEvents) {
    // The comment, the blank line and the indentation before "tap" leave no trace in the log. The
    // named keys arrive as Qt keys: select as Return, softleft as F1 and softright as F2.
    Run("# comment\n\nkey up\nkey select\nkey softleft\nkey softright\n  tap 10 20\n"
        "drag 0 0 80 40\nkey down\n");
    std::vector<std::string> want = {"press key " + std::to_string(Qt::Key_Up),
                                     "release key " + std::to_string(Qt::Key_Up),
                                     "press key " + std::to_string(Qt::Key_Return),
                                     "release key " + std::to_string(Qt::Key_Return),
                                     "press key " + std::to_string(Qt::Key_F1),
                                     "release key " + std::to_string(Qt::Key_F1),
                                     "press key " + std::to_string(Qt::Key_F2),
                                     "release key " + std::to_string(Qt::Key_F2),
                                     "down 10,20 held",
                                     "up 10,20",
                                     "down 0,0 held"};
    // A drag is expected as eight even moves: i = 1 gives 10,5, i = 4 gives 40,20 and i = 8 gives
    // 80,40, the point of the release. Multiplying before dividing keeps the integer steps exact.
    for (int i = 1; i <= 8; ++i) {
        want.push_back("move " + std::to_string(80 * i / 8) + "," + std::to_string(40 * i / 8) +
                       " held");
    }
    want.push_back("up 80,40");
    // The drag's moves are paced; the next step waits for its release.
    want.push_back("press key " + std::to_string(Qt::Key_Down));
    want.push_back("release key " + std::to_string(Qt::Key_Down));
    EXPECT_EQ(window->log, want);
}

TEST_F(ScriptRunnerTest, TypedTextGoesToTheFocusedWidget) {
    Run("type ab\n");
    // Qt key codes for letters are those of the capitals, so "a" and "b" show up as 65 and 66.
    std::vector<std::string> want = {"press key 65", "release key 65", "press key 66",
                                     "release key 66"};
    EXPECT_EQ(window->log, want) << "without a focused child the window takes the keys";
    window->log.clear();
    auto* field = new QLineEdit(window.get());
    field->show();
    window->activateWindow();
    field->setFocus();
    // Typing goes by focus, so the script must not start until the window names the field as its
    // focus widget.
    ASSERT_TRUE(SpinUntil([&] { return window->focusWidget() == field; }));
    // The three spaces in the step arrive as a single one: the field is expected to hold "10000
    // x~".
    Run("type 10000   x~\n");
    EXPECT_EQ(field->text(), QStringLiteral("10000 x~"));
    EXPECT_TRUE(window->log.empty());
}

TEST_F(ScriptRunnerTest, UnknownStepsAreReportedAndSkipped) {
    // Capturing has to begin before Run(), because the complaints are written while the script is
    // running.
    testing::internal::CaptureStderr();
    // Six bad steps in a row, reported with line numbers that count from 1, and a valid seventh
    // one. Its key events must be the sole entries in the log, which shows that a bad step neither
    // stops the script nor sends input.
    Run("jump 3\nkey sideways\ntap 1\nwait soon\ndialog choose 0\nsoftkey 9\nkey down\n");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("line 1: unknown step: jump 3"), std::string::npos) << err;
    EXPECT_NE(err.find("line 2: unknown key: sideways"), std::string::npos) << err;
    EXPECT_NE(err.find("line 3: unknown step: tap 1"), std::string::npos) << err;
    EXPECT_NE(err.find("line 4: bad wait"), std::string::npos) << err;
    EXPECT_NE(err.find("line 5: no dialog is open"), std::string::npos) << err;
    EXPECT_NE(err.find("line 6: no soft-key button"), std::string::npos) << err;
    std::vector<std::string> want = {"press key " + std::to_string(Qt::Key_Down),
                                     "release key " + std::to_string(Qt::Key_Down)};
    EXPECT_EQ(window->log, want);
}

TEST_F(ScriptRunnerTest, DumpWritesTheWindowPicture) {
    std::string file = Root() + "/shot.png";
    Run("dump " + file + "\n");
    QImage shot(QString::fromStdString(file));
    // Stops here when the file is absent or unreadable, since a null image has no pixels to
    // compare.
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(240, 320));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(100, 100), QColor(Qt::white));
}

// The soft-key button opens a modal dialog; the script goes on inside its event loop, answers
// it and then reaches the window again.
TEST_F(ScriptRunnerTest, ScriptWorksSoftKeysAndAnswersModalDialogs) {
    struct Case {
        const char* answer;
        int result;
        int row;
    };
    // Choosing row 2 accepts the dialog with that row current. A plain cancel leaves row 0, which
    // was set before exec(). In the third case "key down" first moves the list from row 0 to row
    // 1, so keys are shown to reach the dialog.
    const Case cases[] = {{"dialog choose 2", QDialog::Accepted, 2},
                          {"dialog cancel", QDialog::Rejected, 0},
                          {"key down\ndialog cancel", QDialog::Rejected, 1}};
    std::string file = Root() + "/dialog.png";
    for (const Case& c : cases) {
        window->log.clear();
        auto* button = new ZPushButton("Go", window->getSoftKey());
        button->setGeometry(ZGlobal::getCstPlaceR(2));
        button->show();
        // Neither value can come from a finished dialog here, so a click that does not arrive is
        // noticed.
        int result = -1;
        int row = -1;
        QObject::connect(button, &QPushButton::clicked, [&] {
            ChoiceDialog dlg;
            dlg.list->setCurrentRow(0);
            // Blocks inside Run(): the dump and answer steps are carried out by this nested event
            // loop, and the click handler returns once the script has answered.
            result = dlg.exec();
            row = dlg.list->currentRow();
        });
        std::string answer = c.answer;
        // The dump is taken while the dialog is open, and "key left" comes after the answer, so
        // its arrival in the window log shows that the dialog no longer holds the input.
        Run("softkey 2\ndump " + file + "\n" + answer + "\nkey left\n");
        EXPECT_EQ(result, c.result) << c.answer;
        EXPECT_EQ(row, c.row) << c.answer;
        ASSERT_FALSE(window->log.empty());
        EXPECT_EQ(window->log.back(), "release key " + std::to_string(Qt::Key_Left));
        QImage shot(QString::fromStdString(file));
        EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red)) << "window under the dialog";
        QRect dlg = ZGlobal::getDlgMiddleR();
        EXPECT_EQ(shot.pixelColor(dlg.x() + 2, dlg.y() + 2), QColor(Qt::blue));
        // The handler refers to locals of this pass, and the next pass puts a new button in the
        // same place, so the old one must go now.
        delete button;
    }
}

class ScriptFromEnvironmentTest : public KJQtAppFixture {
protected:
    void SetUp() override {
        script = Root() + "/steps.txt";
        // The temporary stream is closed at the end of the statement, so the script is complete on
        // disk before the base SetUp() runs with the variable set.
        std::ofstream(script) << "tap 3 4\nquit\n";
        setenv("KJ_INPUT_SCRIPT", script.c_str(), 1);
        KJQtAppFixture::SetUp();
    }
    void TearDown() override {
        // The environment belongs to the whole process; left set, the variable would carry over
        // into later tests.
        unsetenv("KJ_INPUT_SCRIPT");
        KJQtAppFixture::TearDown();
    }
    std::string script;
};

TEST_F(ScriptFromEnvironmentTest, TheApplicationRunsTheScriptOnItsMainWidget) {
    RecordingWindow window;
    App()->setMainWidget(&window);
    window.show();
    ASSERT_NE(App()->scriptRunner(), nullptr);
    // The window is a local object, so its log can still be read after "quit" has closed it.
    ASSERT_TRUE(SpinUntil([&] { return !window.isVisible(); })) << "quit closes the window";
    std::vector<std::string> want = {"down 3,4 held", "up 3,4"};
    EXPECT_EQ(window.log, want);
}
