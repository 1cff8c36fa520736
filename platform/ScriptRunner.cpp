/*
 * Works through the script lines with a single-shot timer: runNext takes the next usable line,
 * arms the timer for the one after it and runs the step. Steps turn into Qt events sent straight
 * to a widget, chosen afresh each time from the open dialog or the main window. A drag is the
 * exception to this rhythm: it stops the step timer, plays its points on a timer of its own and
 * restarts the step timer with the release. Quit ends the run early by moving the position to the
 * end.
 */
#include "platform/ScriptRunner.h"

#include "platform/ZBaseDialog.h"
#include "platform/ZMainWidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QWidget>

#include <cstdio>

namespace {
// A drag path has one point more than this: the press takes the first and eight moves follow.
constexpr int kDragSteps = 8;
// Between a drag's moves: the reader's queue keeps only the newest of the moves it has not taken
// yet and drops a move that the release follows, so moves sent at once would never pan.
constexpr int kDragPaceMs = 40;

// A script key name, the Qt key it sends and the text the event carries. Only select has text, the
// carriage return that goes with the Return key.
struct KeyName {
    const char* name;
    Qt::Key key;
    const char* text;
};
constexpr KeyName kKeys[] = {{"up", Qt::Key_Up, ""},
                             {"down", Qt::Key_Down, ""},
                             {"left", Qt::Key_Left, ""},
                             {"right", Qt::Key_Right, ""},
                             {"select", Qt::Key_Return, "\r"},
                             {"softleft", Qt::Key_F1, ""},
                             {"softright", Qt::Key_F2, ""}};

// Needs exactly count words after from, so a missing or surplus argument fails. On failure out may
// be partly filled and must not be used.
bool ToInts(const QStringList& words, int from, int count, int* out) {
    if (words.size() != from + count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        out[i] = words[from + i].toInt(&ok);
        if (!ok) {
            return false;
        }
    }
    return true;
}

QDialog* OpenDialog() {
    // The active modal dialog comes first because it blocks input to the others; a visible
    // non-modal dialog is taken only when there is none.
    if (QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        return d;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QDialog* d = qobject_cast<QDialog*>(w);
        if (d != nullptr && d->isVisible()) {
            return d;
        }
    }
    return nullptr;
}

// pos is in the target's own coordinates. held is the button state after the event: left for a
// press, none for a release. A move has no button of its own but keeps left held.
void SendMouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}

void SendKey(QWidget* target, QEvent::Type type, const KeyName& k) {
    QKeyEvent e(type, k.key, Qt::NoModifier, QString::fromLatin1(k.text));
    QCoreApplication::sendEvent(target, &e);
}
} // namespace

ScriptRunner::ScriptRunner(WindowFn mainWindow, QObject* parent)
    : QObject(parent), m_mainWindow(std::move(mainWindow)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ScriptRunner::runNext);
    m_dragTimer.setSingleShot(true);
    connect(&m_dragTimer, &QTimer::timeout, this, &ScriptRunner::dragStep);
}

bool ScriptRunner::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "input script: cannot read %s\n", qPrintable(path));
        return false;
    }
    setSteps(QString::fromUtf8(f.readAll()));
    return true;
}

void ScriptRunner::setSteps(const QString& text) {
    // Empty lines are kept, so an index plus one is the line number used in reports.
    m_lines = text.split(QLatin1Char('\n'));
    m_next = 0;
}

void ScriptRunner::start() {
    m_timer.start(0);
}

void ScriptRunner::runNext() {
    while (m_next < m_lines.size()) {
        // The position moves on before the step runs, so a nested event loop started by it
        // continues with the following line and does not repeat this one.
        m_current = ++m_next;
        QString text = m_lines[m_current - 1].trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) {
            continue;
        }
        QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")));
        int ms = 0;
        bool isWait = words[0] == QLatin1String("wait");
        // A negative or unreadable time is reported and then treated as no wait, so the script
        // does not stall.
        if (isWait && (!ToInts(words, 1, 1, &ms) || ms < 0)) {
            report(QStringLiteral("bad wait: ") + text);
            ms = 0;
        }
        // Armed first: the step may open a modal dialog whose event loop runs the next ones.
        m_timer.start(ms);
        if (!isWait) {
            run(words);
        }
        return;
    }
    // Reached on a timer shot after the last step has been started, or at once when no usable line
    // is left.
    emit finished();
}

void ScriptRunner::run(const QStringList& words) {
    const QString& verb = words[0];
    int n[4];
    if (verb == QLatin1String("key") && words.size() == 2) {
        key(words[1]);
    } else if (verb == QLatin1String("type") && words.size() >= 2) {
        // The words are joined again with single blanks, which is why longer runs of blanks do not
        // survive.
        type(QStringList(words.mid(1)).join(QLatin1Char(' ')));
    } else if (verb == QLatin1String("tap") && ToInts(words, 1, 2, n)) {
        // A wrong number of arguments fails this condition and falls through to the unknown-step
        // report.
        tap(QPoint(n[0], n[1]));
    } else if (verb == QLatin1String("drag") && ToInts(words, 1, 4, n)) {
        QList<QPoint> path;
        for (int i = 0; i <= kDragSteps; ++i) {
            // Multiplying before dividing keeps the steps even and lands exactly on the end: from
            // 0,0 to 100,50 the first move goes to 12,6 and the eighth to 100,50.
            path.append(QPoint(n[0] + (n[2] - n[0]) * i / kDragSteps,
                               n[1] + (n[3] - n[1]) * i / kDragSteps));
        }
        drag(path);
    } else if (verb == QLatin1String("softkey") && ToInts(words, 1, 1, n)) {
        softKey(n[0]);
    } else if (verb == QLatin1String("dialog") && words.size() >= 2) {
        dialog(words);
    } else if (verb == QLatin1String("dump") && words.size() >= 2) {
        dump(QStringList(words.mid(1)).join(QLatin1Char(' ')));
    } else if (verb == QLatin1String("quit") && words.size() == 1) {
        quit();
    } else {
        report(QStringLiteral("unknown step: ") + words.join(QLatin1Char(' ')));
    }
}

void ScriptRunner::report(const QString& problem) const {
    fprintf(stderr, "input script line %d: %s\n", m_current, qPrintable(problem));
}

QWidget* ScriptRunner::inputWindow() const {
    QWidget* d = OpenDialog();
    // The window function is called for each step, so a main window replaced during the script is
    // picked up; the result may be null.
    return d != nullptr ? d : m_mainWindow();
}

void ScriptRunner::key(const QString& name) {
    QWidget* top = inputWindow();
    if (top == nullptr) {
        report(QStringLiteral("no window for the key"));
        return;
    }
    for (const KeyName& k : kKeys) {
        if (name == QLatin1String(k.name)) {
            // Guarded because the press may delete the widget, for example by closing its window;
            // the release is then left out.
            QPointer<QWidget> target = top->focusWidget() != nullptr ? top->focusWidget() : top;
            SendKey(target, QEvent::KeyPress, k);
            if (target != nullptr) {
                SendKey(target, QEvent::KeyRelease, k);
            }
            return;
        }
    }
    report(QStringLiteral("unknown key: ") + name);
}

void ScriptRunner::type(const QString& text) {
    QWidget* top = inputWindow();
    if (top == nullptr) {
        report(QStringLiteral("no window for the text"));
        return;
    }
    for (QChar c : text) {
        // Looked up again for each character, since the one before may have moved the focus or
        // closed the dialog. top itself is fixed for the whole text.
        QPointer<QWidget> target = top->focusWidget() != nullptr ? top->focusWidget() : top;
        // Qt's key codes for Latin letters equal their capitals, so "a" sends code 65, Qt::Key_A,
        // while the event text keeps the lower case.
        int code = c.toUpper().unicode();
        for (QEvent::Type kind : {QEvent::KeyPress, QEvent::KeyRelease}) {
            if (target == nullptr) {
                return;
            }
            QKeyEvent e(kind, code, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(target, &e);
        }
    }
}

QWidget* ScriptRunner::penTarget(const QList<QPoint>& path, QList<QPoint>& local) {
    QWidget* top = inputWindow();
    if (top == nullptr) {
        report(QStringLiteral("no window for the pen"));
        return nullptr;
    }
    // Window points; with no main window they are screen points.
    QWidget* main = m_mainWindow();
    QList<QPoint> inTop;
    for (const QPoint& p : path) {
        if (main == top) {
            inTop.append(p);
        } else {
            // A dialog has its own origin, so a main-window point goes through screen coordinates
            // to reach it.
            inTop.append(top->mapFromGlobal(main != nullptr ? main->mapToGlobal(p) : p));
        }
    }
    // Only the first point is checked: a drag must start inside the dialog but may leave it. For
    // the main window there is no such limit.
    if (top != main && !top->rect().contains(inTop.first())) {
        report(QStringLiteral("the pen is outside the open dialog"));
        return nullptr;
    }
    // The widget under the pen keeps it until the pen is lifted, as with a real pointer grab.
    QWidget* child = top->childAt(inTop.first());
    // With no child at that point the window takes the pen itself.
    QWidget* target = child != nullptr ? child : top;
    local.clear();
    for (const QPoint& p : inTop) {
        // Later points may lie outside the target, even at negative coordinates.
        local.append(target->mapFrom(top, p));
    }
    return target;
}

void ScriptRunner::tap(const QPoint& at) {
    QList<QPoint> local;
    QPointer<QWidget> target = penTarget({at}, local);
    if (target == nullptr) {
        return;
    }
    SendMouse(target, QEvent::MouseButtonPress, local.first(), Qt::LeftButton, Qt::LeftButton);
    // The press may have deleted the target, which clears the guarded pointer.
    if (target != nullptr) {
        SendMouse(target, QEvent::MouseButtonRelease, local.last(), Qt::LeftButton, Qt::NoButton);
    }
}

void ScriptRunner::drag(const QList<QPoint>& path) {
    m_dragTarget = penTarget(path, m_dragPath);
    // The step timer is still armed here, so a drag without a target is skipped and the script
    // goes on.
    if (m_dragTarget == nullptr) {
        return;
    }
    // The next step waits for the release.
    m_timer.stop();
    // Point 0 went with the press. Moves follow at 40 to 320 ms and the release at about 360 ms,
    // one pace after the last move.
    m_dragNext = 1;
    SendMouse(m_dragTarget, QEvent::MouseButtonPress, m_dragPath.first(), Qt::LeftButton,
              Qt::LeftButton);
    m_dragTimer.start(kDragPaceMs);
}

void ScriptRunner::dragStep() {
    // The target was deleted during the drag: no release is sent, but the step timer must be
    // restarted or the script would stop here.
    if (m_dragTarget == nullptr) {
        m_timer.start(0);
        return;
    }
    if (m_dragNext < m_dragPath.size()) {
        SendMouse(m_dragTarget, QEvent::MouseMove, m_dragPath[m_dragNext++], Qt::NoButton,
                  Qt::LeftButton);
        m_dragTimer.start(kDragPaceMs);
        return;
    }
    // Armed first: the release may open a modal dialog whose event loop runs the next steps.
    m_timer.start(0);
    SendMouse(m_dragTarget, QEvent::MouseButtonRelease, m_dragPath.last(), Qt::LeftButton,
              Qt::NoButton);
}

// widget must not be null. The events go directly to it, even if another widget covers its centre.
void ScriptRunner::click(QWidget* widget) {
    QPointer<QWidget> target = widget;
    QPoint centre = widget->rect().center();
    SendMouse(target, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    if (target != nullptr) {
        SendMouse(target, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    }
}

void ScriptRunner::softKey(int place) {
    // Uses the main window even while a dialog is open, unlike key and pen steps. A window of
    // another type has no soft keys and ends in the report below.
    ZMainWidget* main = qobject_cast<ZMainWidget*>(m_mainWindow());
    QWidget* button = main != nullptr ? main->softKeyButton(place) : nullptr;
    if (button == nullptr) {
        report(QStringLiteral("no soft-key button at place %1").arg(place));
        return;
    }
    click(button);
}

void ScriptRunner::dialog(const QStringList& words) {
    QDialog* d = OpenDialog();
    if (d == nullptr) {
        report(QStringLiteral("no dialog is open"));
        return;
    }
    ZBaseDialog* z = qobject_cast<ZBaseDialog*>(d);
    int row = 0;
    if (words[1] == QLatin1String("cancel") && words.size() == 2) {
        QAbstractButton* b = z != nullptr ? z->rejectButton() : nullptr;
        // Clicking the button runs the same handlers as a real press; a dialog that offers no such
        // button is rejected directly.
        b != nullptr ? click(b) : d->reject();
        return;
    }
    if (words[1] != QLatin1String("choose") || !ToInts(words, 2, 1, &row)) {
        report(QStringLiteral("unknown step: ") + words.join(QLatin1Char(' ')));
        return;
    }
    QAbstractItemView* list = d->findChild<QAbstractItemView*>();
    // Rows count from 0 under the view's root index, so a list of three takes 0 to 2.
    if (list == nullptr || list->model() == nullptr || row < 0 ||
        row >= list->model()->rowCount(list->rootIndex())) {
        report(QStringLiteral("the dialog has no row %1").arg(row));
        return;
    }
    // The row must be current before the dialog is accepted, as code run by the accept may read
    // the selection.
    list->setCurrentIndex(list->model()->index(row, 0, list->rootIndex()));
    QAbstractButton* b = z != nullptr ? z->acceptButton() : nullptr;
    b != nullptr ? click(b) : d->accept();
}

void ScriptRunner::dump(const QString& file) {
    QWidget* base = m_mainWindow();
    QWidget* open = OpenDialog();
    // Without a main window the dialog becomes the base, and the check below keeps it from being
    // drawn twice.
    if (base == nullptr) {
        base = open;
    }
    if (base == nullptr) {
        report(QStringLiteral("no window to dump"));
        return;
    }
    // What the screen shows: the window, with an open dialog drawn over it where it stands.
    QImage picture = base->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (open != nullptr && open != base) {
        QPainter painter(&picture);
        // The difference of the two screen origins is the dialog's place in the picture: a base at
        // 100,50 and a dialog at 140,90 give 40,40.
        painter.drawPixmap(open->mapToGlobal(QPoint(0, 0)) - base->mapToGlobal(QPoint(0, 0)),
                           open->grab());
    }
    if (!picture.save(file, "PNG")) {
        report(QStringLiteral("cannot write ") + file);
    }
}

void ScriptRunner::quit() {
    // runNext armed the timer before this step, so it is stopped and the position moved to the end
    // before the window closes; an event loop run by the close then finds no further steps.
    m_timer.stop();
    m_next = static_cast<int>(m_lines.size());
    QWidget* main = m_mainWindow();
    if (main != nullptr) {
        main->close();
    } else {
        QCoreApplication::quit();
    }
    // With the timer stopped, runNext does not get to its own signal, so it is sent from here.
    emit finished();
}
