// Drives the application from an input script, one step a line, as real Qt key and mouse events:
//   wait MS | key up|down|left|right|select|softleft|softright | tap X Y | drag X1 Y1 X2 Y2 | softkey N |
//   type TEXT | dialog choose N | dialog cancel | dump FILE | quit
// type presses and releases one key per character of TEXT (runs of blanks count as one) on the
// widget with the keyboard focus.
// Points are in main-window coordinates; while a modal dialog is open, keys and the pen go to it.
// A drag's moves go out one per pace, as a real pen's do; the next step waits for its release.
// Blank and '#' lines are skipped; an unknown or unworkable step is reported on stderr and skipped.
// Its timer is its own (not the window's), so the script goes on inside a modal dialog's event
// loop: the next step is armed before a step runs. Owned by its parent (the application); GUI
// thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class ScriptRunner : public QObject {
    Q_OBJECT
public:
    using WindowFn = std::function<QWidget*()>;

    // mainWindow gives the window the script works (it may change while the script runs).
    explicit ScriptRunner(WindowFn mainWindow, QObject* parent = nullptr);

    // Reads the steps of a file; false (reported) when it cannot be read.
    bool load(const QString& path);
    void setSteps(const QString& text);
    // Runs the steps from the first once an event loop runs.
    void start();
    bool isFinished() const { return m_next >= m_lines.size() && !m_dragTimer.isActive(); }

signals:
    void finished();

private:
    void runNext();
    void run(const QStringList& words);
    void report(const QString& problem) const;

    void key(const QString& name);
    void type(const QString& text);
    void tap(const QPoint& at);
    void drag(const QList<QPoint>& path);
    void dragStep();
    // The widget that takes the pen at the path's first point and the path in its coordinates;
    // null (reported) when there is none.
    QWidget* penTarget(const QList<QPoint>& path, QList<QPoint>& local);
    void softKey(int place);
    void dialog(const QStringList& words);
    void dump(const QString& file);
    void quit();

    QWidget* inputWindow() const;
    void click(QWidget* widget);

    WindowFn m_mainWindow;
    QTimer m_timer;
    QTimer m_dragTimer;
    QPointer<QWidget> m_dragTarget;
    QList<QPoint> m_dragPath; // in the target's coordinates
    int m_dragNext = 0;
    QStringList m_lines;
    int m_next = 0;
    int m_current = 0; // line number of the running step, for reports
};
