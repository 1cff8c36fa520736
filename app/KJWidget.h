// The reader's one platform window: turns pen and key events into queue messages, shows the
// off-screen surface, runs the 5-second clock, puts up the terms screen on the first run, and
// deals with the network profile and the data link before the application starts. Made by main,
// never deleted (closing it ends the process). GUI thread, except Flush and CloseMainWindow,
// which any thread may call and which only queue work for the GUI thread.
#pragma once

#include "core/IMainWindow.h"
#include "core/KJFlushSink.h"
#include "platform/ZMainWidget.h"

#include <QPointer>
#include <QStringList>

#include <cstdint>

class DataSessionManager;
class IPayService;
class QImage;
class QTimer;

class KJWidget : public ZMainWidget, public KJFlushSink, public IMainWindow {
    Q_OBJECT
public:
    // Makes the application's payment service; until one is set the reader runs without.
    using PayServiceMaker = IPayService* (*)();
    static void SetPayServiceMaker(PayServiceMaker maker);
    // A magazine file the start opens in the reading screen (test rig and demo, until the
    // bookcase and store open issues); null or empty: none. Set before the start.
    static void SetOpenIssue(const char* path);

    // Installs itself as the flush sink and the main window of the core runtime.
    KJWidget(QWidget* parent, const char* name);
    // Only tests delete the window; it takes itself out of the core runtime first.
    ~KJWidget() override;

    // First run (no "login.dat"): the terms screen; otherwise straight on to startTulve.
    void RunTulve(char* arg);
    // The profile choice and the link: 0, the link manager's negative init answer, or its
    // non-negative init answer when the link is being opened.
    int32_t GPRSlink();
    // The platform's network profile names in its order.
    QStringList getProfileNameList();

    void SetTimer(uint32_t id, uint32_t intervalMs) override;
    void CloseMainWindow() override;
    // Queues a repaint of the whole surface or of rectangle r of it.
    void FlushTowidget();
    void FlushTowidget(int32_t x, int32_t y, int32_t w, int32_t h);
    void Flush(const _zTRECT& r) override;

    int FirstRun() const { return m_firstRun; }

    // Flushes what was printed and ends the process with status: the dispatcher and the network
    // worker may still run, so nothing is torn down.
    [[noreturn]] static void EndProcess(int status);

public slots:
    // Logo, profile choice and link; arg is not used.
    void startTulve(char* arg);
    void slotLinkConnected(int linkId);
    void slotLinkOpenFailed(int linkId, unsigned short code1, unsigned short code2);
    // The bounded wait for the link's report ran out.
    void slotLinkSilent(int linkId);
    void clockFunction();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildTermsScreen();
    // Starts the application singleton; later calls do nothing (it runs once per process).
    void StartApplication();

    QImage* m_surface = nullptr;
    QPointer<QWidget> m_termsContent;
    QPointer<QWidget> m_termsSoftKey;
    QTimer* m_clock = nullptr;
    int m_firstRun = 1;
    DataSessionManager* m_link = nullptr;
    bool m_started = false;
};
