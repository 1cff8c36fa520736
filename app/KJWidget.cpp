/*
 * Joins the Qt window to the core runtime, in both directions. Input events become messages on the
 * core's queue, while repaint and close requests from the core are queued to the GUI thread, where
 * paintEvent copies the off-screen surface under the screen lock. At the start RunTulve either
 * shows the terms or goes to startTulve, which draws the logo and calls GPRSlink for the profile
 * and the link. Whichever way that ends, by success, refusal, cancel or timeout, StartApplication
 * is reached, and m_started lets it act once.
 */
#include "app/KJWidget.h"

#include "app/DataSessionManager.h"
#include "app/ProfileDialog.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJImage.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJScreenImage.h"
#include "core/KJScreenLock.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "platform/NAPI.h"
#include "platform/ZGlobal.h"
#include "platform/ZPushButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {
// Room for the first listing; getProfileNameList asks again when there are more.
constexpr uint32_t kListedProfiles = 10;
constexpr int kTermsPointSize = 12;
// A link that has not reported by then is taken as failed: the reader starts without it.
constexpr int kLinkWaitMs = 30000;

// Built in: the two labels are the system's own; the paragraph is ours.
const char* const kAcceptLabel = "接受";
const char* const kRejectLabel = "拒绝";
const char* const kTermsText =
    "<p>Welcome to <b>Korvalen</b>.</p>"
    "<p>Besides your carrier's network agreement and privacy policy, the Korvalen terms of use "
    "and privacy statement apply. You can read them at www.korvalen.invalid; please look at "
    "them from a computer before you use the service.</p>"
    "<p>By choosing &quot;接受&quot; you confirm that you have read and accept them.</p>"
    "<p>Using the service causes GPRS data charges from your carrier; a monthly GPRS data plan "
    "is recommended.</p>";

// The constructor reads this once, so a maker set after the window is made has no effect on it.
std::atomic<KJWidget::PayServiceMaker> s_payServiceMaker{nullptr};
// Written by main before the start, read on the GUI thread.
std::u16string s_openIssue;

struct KeyMap {
    int key;
    uint32_t code;
};
constexpr KeyMap kKeys[] = {{Qt::Key_Return, KEY_SELECT},
                            {Qt::Key_Left, KEY_LEFT},
                            {Qt::Key_Up, KEY_UP},
                            {Qt::Key_Right, KEY_RIGHT},
                            {Qt::Key_Down, KEY_DOWN},
                            // The phone's two soft keys.
                            {Qt::Key_F1, KEY_SOFT_LEFT},
                            {Qt::Key_F2, KEY_SOFT_RIGHT}};

// Input before the application singleton exists has no one to go to and is dropped.
void Post(uint32_t id, uintptr_t p1, uintptr_t p2) {
    // The application queue is preferred; the singleton's own queue is the second choice.
    KJQueue* queue = KJQueue::ApplicationQueue();
    if (queue == nullptr) {
        KJTulVe* app = KJTulVe::PeekInst();
        queue = app != nullptr ? app->GetKJQueue() : nullptr;
    }
    if (queue != nullptr) {
        queue->Push({id, p1, p2, 0});
    }
}

void PostPen(uint32_t id, const QMouseEvent* e) {
    QPoint p = e->position().toPoint();
    // Widening through a signed type keeps negative positions, which a drag beyond the left or top
    // edge gives: -5 can be cast back to -5.
    Post(id, static_cast<uintptr_t>(static_cast<intptr_t>(p.x())),
         static_cast<uintptr_t>(static_cast<intptr_t>(p.y())));
}

void Print(const char* line) {
    fputs(line, stdout);
    fputc('\n', stdout);
}
} // namespace

void KJWidget::SetPayServiceMaker(PayServiceMaker maker) {
    s_payServiceMaker.store(maker);
}

KJWidget::KJWidget(QWidget* parent, const char* name) : ZMainWidget(parent, name) {
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // Tells Qt not to clear the background before a paint, as paintEvent covers the whole exposed
    // area from the surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Borrowed from the off-screen image; the window never deletes it.
    m_surface = KJScreenImage::GetOffImage()->GetPixmap();
    m_firstRun = 1;
    Print("Waining : KJWidget::KJWidget!");
    // Both registrations come before the singleton is made, because its dispatcher thread may want
    // to flush or reach the main window as soon as it runs.
    KJFlushSink::Install(this);
    IMainWindow::Install(this);
    PayServiceMaker maker = s_payServiceMaker.load();
    // Makes the application singleton, its queue and the dispatcher thread.
    KJTulVe::GetInst()->SetPayService(maker != nullptr ? maker() : nullptr);
    m_link = new DataSessionManager(this);
}

KJWidget::~KJWidget() {
    // Clears only its own registration, so one that has replaced it stays in force.
    if (KJFlushSink::Installed() == this) {
        KJFlushSink::Install(nullptr);
    }
    if (IMainWindow::Installed() == this) {
        IMainWindow::Install(nullptr);
    }
}

void KJWidget::RunTulve(char* arg) {
    kjchar path[KJPath::kFullUnits];
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_PHONE, FOLDER_LOGIN, u"login.dat", path, 1);
    KJFile login;
    // Being able to open the file is the whole test; its contents are not read.
    if (path[0] != 0 && login.open(path, KJFILE_READ) == 1) {
        m_firstRun = 0;
    }
    login.close();
    if (m_firstRun == 0) {
        Print("Waining : KJWidget::RunTulve222222222!");
        startTulve(arg);
        return;
    }
    Print("Waining : KJWidget::RunTulve11111111!");
    BuildTermsScreen();
}

void KJWidget::BuildTermsScreen() {
    QScrollArea* content = getContentWidget();
    content->viewport()->setAutoFillBackground(true);
    QWidget* bar = getSoftKey();
    // Kept as guarded pointers, which turn null when the widgets are deleted.
    m_termsContent = content;
    m_termsSoftKey = bar;

    ZPushButton* menu =
        ZPushButton::fromResource("CST_Menu", bar, nullptr, ZPushButton::StyleSoftMenu);
    ZPushButton* accept =
        new ZPushButton(QString::fromUtf8(kAcceptLabel), bar, nullptr, ZPushButton::StyleSoftText);
    ZPushButton* reject =
        new ZPushButton(QString::fromUtf8(kRejectLabel), bar, nullptr, ZPushButton::StyleSoftText);
    ZPushButton* exit =
        ZPushButton::fromResource("CST_Exit", bar, nullptr, ZPushButton::StyleSoftExit);
    ZPushButton* places[] = {menu, accept, reject, exit};
    for (int i = 0; i < 4; ++i) {
        // The places count from 1, so the four buttons take 1 to 4 from the array's 0 to 3.
        places[i]->setGeometry(ZGlobal::getCstPlaceR(i + 1));
        places[i]->show();
    }
    // Queued: the terms screen goes away under the button while its click is still delivered.
    connect(
        accept, &QPushButton::clicked, this, [this] { startTulve(nullptr); }, Qt::QueuedConnection);
    connect(reject, &QPushButton::clicked, qApp, &QApplication::quit, Qt::QueuedConnection);
    connect(exit, &QPushButton::clicked, qApp, &QApplication::quit, Qt::QueuedConnection);

    QLabel* terms = new QLabel(content);
    terms->setGeometry(ZGlobal::getContentR());
    QFont font = this->font();
    font.setPointSize(kTermsPointSize);
    terms->setFont(font);
    terms->setTextFormat(Qt::RichText);
    terms->setWordWrap(true);
    terms->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    terms->setContentsMargins(4, 4, 4, 4);
    terms->setText(QString::fromUtf8(kTermsText));
    // The scroll area now owns the label, so deleting the area in startTulve removes the text as
    // well.
    content->setWidget(terms);
    content->setWidgetResizable(true);
    terms->show();
}

void KJWidget::startTulve(char* /*arg*/) {
    KJImage logo;
    kjchar path[KJPath::kFullUnits];
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_MODULE, FOLDER_ICON, u"logo.png", path, 0);
    // A logo that cannot be found or loaded is skipped, and the start goes on without it.
    if (path[0] != 0 && logo.load(path)) {
        // The lock ends with this block, before the geometry changes: paintEvent takes the same
        // mutex, which is not recursive, and a paint on this thread would block for good.
        std::lock_guard<std::mutex> lock(KJScreenLock::Get());
        KJScreenImage::GetOffImage()->draw(&logo, 0, 0, nullptr);
    }
    setGeometry(ZGlobal::getScreenR());
    update();
    Print("Waining : KJWidget::startTulve1111111!");
    // The terms widgets exist only after a first run. They cover the window, so they go before the
    // profile dialog is shown.
    if (m_firstRun != 0) {
        delete m_termsContent;
        delete m_termsSoftKey;
    }
    int32_t r = GPRSlink();
    printf("Waining : KJWidget::startTulve2222222  ret = %d !\n", r);
    // Zero or more means that the application has been started inside GPRSlink, or will be by a
    // link signal or the timer.
    if (r >= 0) {
        return;
    }
    // -200: the service will not run and the reader goes on without a link. Any other refusal
    // leaves the reader without a link just the same.
    if (r == -200) {
        Print("Waining : KJWidget::startTulve3333333!");
    }
    StartApplication();
}

// Runs the profile dialog and begins opening the link, without waiting for the link itself. A
// negative result comes only from init and leaves the start to startTulve; on the other paths the
// start is made or arranged here.
int32_t KJWidget::GPRSlink() {
    Print("Waining : KJWidget::GPRSlink11111111!");
    QStringList names = getProfileNameList();
    Print("Waining : KJWidget::GPRSlink222222!");
    if (names.isEmpty()) {
        StartApplication(); // nothing to choose: on without a link
        return 0;
    }
    // The dialog writes the chosen row through this pointer; exec blocks, so the variable outlives
    // the dialog.
    int32_t selection = 0;
    Print("Waining : KJWidget::GPRSlink3333!");
    ProfileDialog dialog(names, &selection, nullptr, nullptr, true);
    Print("Waining : KJWidget::GPRSlink4444!");
    const int answer = dialog.exec();
    // The choice has no parent window: the reader's window takes the keys back, so that its
    // text fields see their focus.
    activateWindow();
    if (answer != QDialog::Accepted) {
        Print("Waining : KJWidget::GPRSlink555555!");
        StartApplication();
        return 0;
    }
    int32_t r = m_link->init();
    if (r < 0) {
        return r;
    }
    // Connected before the link is opened. Indications are read from the event loop, which does
    // not run between init and here, so none is missed.
    connect(m_link, &DataSessionManager::connected, this, &KJWidget::slotLinkConnected);
    connect(m_link, &DataSessionManager::openFailed, this, &KJWidget::slotLinkOpenFailed);
    // value() gives an empty string for a row outside the list, such as -1 when no row is current.
    int32_t opened = m_link->openLinkNoDialog(names.value(selection));
    printf("KJWidget::GPRSlink() select %d\n", selection);
    if (opened < 0) {
        // No indication follows a refused open: the reader goes on as after a failed link.
        slotLinkOpenFailed(opened, 0, 0);
        // Returns the non-negative init answer, not the refusal, because the start was already
        // made above.
        return r;
    }
    // With this as context, the timer's call is dropped if the window is deleted first.
    QTimer::singleShot(kLinkWaitMs, this, [this, opened] { slotLinkSilent(opened); });
    return r;
}

QStringList KJWidget::getProfileNameList() {
    std::vector<NAPI_PROFILE> profiles(kListedProfiles);
    uint32_t count = kListedProfiles;
    // count goes in as the room available and comes back as the number of profiles.
    if (NAPI_ListAllProfile(profiles.data(), &count) != 0) {
        return QStringList();
    }
    if (count > kListedProfiles) {
        profiles.resize(count);
        uint32_t again = count;
        if (NAPI_ListAllProfile(profiles.data(), &again) != 0) {
            return QStringList();
        }
        // The list may change between the calls. If 14 were reported and the second call says 12,
        // 12 are read; if it says 16, reading stops at 14, the size of the array.
        count = again < count ? again : count;
    }
    QStringList names;
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = profiles[i].name;
        // Bounded by the field's size, in case a name fills it without a terminator.
        names.append(QString::fromUtf8(
            name, static_cast<qsizetype>(strnlen(name, sizeof(profiles[i].name)))));
    }
    return names;
}

void KJWidget::slotLinkConnected(int /*linkId*/) {
    Print("Messege : GPRS Connect Complete ! ...............");
    StartApplication();
}

// A failed link does not stop the reader: it starts just as it does after a successful one.
void KJWidget::slotLinkOpenFailed(int /*linkId*/, unsigned short /*code1*/,
                                  unsigned short /*code2*/) {
    Print("Messege : GPRS Connect Fail ! ...............");
    StartApplication();
}

void KJWidget::slotLinkSilent(int linkId) {
    // The timer is not cancelled when the link reports, so it still fires after a normal start and
    // has to do nothing then.
    if (m_started) {
        return;
    }
    printf("Waining : the network service gave no answer on the link in %d s: going on without "
           "a link\n",
           kLinkWaitMs / 1000);
    slotLinkOpenFailed(linkId, 0, 0);
}

void KJWidget::StartApplication() {
    if (m_started) {
        return;
    }
    // Set before Start, so a call that comes in while Start is running is turned away too.
    m_started = true;
    Print("Messege : KJTulVe Start ! ...............");
    // The string is a file-level variable, so the pointer stays valid after this call as long as
    // SetOpenIssue is not called again.
    KJTulVe::GetInst()->Start(s_openIssue.empty() ? nullptr : s_openIssue.c_str());
}

void KJWidget::SetOpenIssue(const char* path) {
    // The path arrives in the locale's 8-bit encoding and is kept as UTF-16 for the core.
    s_openIssue = path != nullptr ? QString::fromLocal8Bit(path).toStdU16String() : u"";
}

// There is one timer whatever the id: a second call restarts it with the new interval instead of
// adding another. The QTimer is a child of the window, so this belongs on the GUI thread.
void KJWidget::SetTimer(uint32_t /*id*/, uint32_t intervalMs) {
    if (m_clock == nullptr) {
        m_clock = new QTimer(this);
        connect(m_clock, &QTimer::timeout, this, &KJWidget::clockFunction);
    }
    m_clock->start(static_cast<int>(intervalMs));
}

void KJWidget::clockFunction() {
    _KJTIME now = KJFile::KJGetLocalTime();
    KJGStatus::GetInst()->UpdateTimeInfo({MSG_CLOCK_TICK, now.minute, now.hour, 0});
}

void KJWidget::CloseMainWindow() {
    // Queued so that any thread may ask; the close event, which ends the process, then runs on the
    // GUI thread.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void KJWidget::FlushTowidget() {
    Flush({0, 0, width(), height()});
}

void KJWidget::FlushTowidget(int32_t x, int32_t y, int32_t w, int32_t h) {
    Flush({x, y, w, h});
}

void KJWidget::Flush(const _zTRECT& r) {
    // The flushing thread may hold the screen lock, which paint takes: never repaint here.
    QRect rect(r.x, r.y, r.w, r.h);
    QMetaObject::invokeMethod(
        this, [this, rect] { update(rect); }, Qt::QueuedConnection);
}

void KJWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        PostPen(MSG_PEN_DOWN, e);
    }
}

void KJWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        PostPen(MSG_PEN_UP, e);
    }
}

void KJWidget::mouseMoveEvent(QMouseEvent* e) {
    // For a move Qt reports no single button, so the set of held buttons is tested; moves without
    // the left one are ignored.
    if ((e->buttons() & Qt::LeftButton) != 0) {
        PostPen(MSG_PEN_MOVE, e);
    }
}

// Keys are posted on release only, and a key outside the table is swallowed.
void KJWidget::keyReleaseEvent(QKeyEvent* e) {
    for (const KeyMap& k : kKeys) {
        if (e->key() == k.key) {
            Post(MSG_KEY_UP, k.code, 0);
            return;
        }
    }
}

void KJWidget::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    // Keeps other threads from drawing on the surface while it is copied.
    std::lock_guard<std::mutex> lock(KJScreenLock::Get());
    // Source and target are the same rectangle, so the surface maps to the window pixel for pixel
    // and only the exposed part is copied.
    painter.drawImage(e->rect(), *m_surface, e->rect());
}

void KJWidget::closeEvent(QCloseEvent* e) {
    Print("++++++++++++++KJWidget::closeEvent");
    e->accept();
    // Does not return, so no destructor runs after a close.
    EndProcess(0);
}

void KJWidget::EndProcess(int status) {
    // _exit skips the flushing of stdio buffers, so printed lines would be lost without this.
    fflush(nullptr);
    _exit(status);
}
