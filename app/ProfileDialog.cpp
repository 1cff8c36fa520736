/*
 * Lets the user pick one network profile from a list and hands the row number back through a
 * pointer given by the caller. The constructor lays out the title, list and buttons from the
 * platform's rectangles. slotOK stores the row and accepts, while slotCancel only rejects, so the
 * caller must look at the dialog's answer before using the number. The pointer has to stay valid
 * for as long as the dialog can be confirmed.
 */
#include "app/ProfileDialog.h"

#include "platform/ZGlobal.h"
#include "platform/ZPushButton.h"

#include <QLabel>
#include <QListWidget>

namespace {
constexpr int kTitleIndent = 5;
constexpr int kTitlePixels = 18;
} // namespace

ProfileDialog::ProfileDialog(const QStringList& profiles, int32_t* result, QWidget* parent,
                             const char* name, bool modal, Qt::WindowFlags flags)
    : ZBaseDialog(parent, name, modal, flags), m_result(result) {
    const QRect dlg = ZGlobal::getDlgMiddleR();
    setGeometry(dlg);

    m_title = new QLabel(QStringLiteral("选择上网方式"), this);
    m_title->setGeometry(ZGlobal::diffRect(ZGlobal::getDlgTitleMR(), dlg));
    m_title->setIndent(kTitleIndent);
    QFont font = m_title->font();
    font.setPixelSize(kTitlePixels);
    m_title->setFont(font);
    QPalette palette = m_title->palette();
    // Takes the dialog's own text colour, so the title matches the rest of it.
    palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
    m_title->setPalette(palette);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("profileList"));
    m_list->setGeometry(ZGlobal::diffRect(ZGlobal::getDlgMiddleConR(), dlg));
    m_list->addItems(profiles);
    // The first row is chosen from the start, so confirming at once gives 0. An empty list has no
    // current row and would give -1.
    m_list->setCurrentRow(0);

    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("dlgCst"));
    m_buttons->setGeometry(ZGlobal::diffRect(ZGlobal::getDlgCstMR(), dlg));
    // The buttons are children of the bar, so their rectangles are worked out against the bar's
    // and not the dialog's.
    const QRect bar = ZGlobal::getDlgCstLR();
    m_ok = new ZPushButton(QStringLiteral("OK"), m_buttons, "DlgCST", ZPushButton::StyleDlgOk);
    m_ok->setGeometry(ZGlobal::diffRect(ZGlobal::getDlgA2a_1R(), bar));
    m_cancel =
        new ZPushButton(QStringLiteral("Cancel"), m_buttons, "DlgCST", ZPushButton::StyleDlgCancel);
    m_cancel->setGeometry(ZGlobal::diffRect(ZGlobal::getDlgA2a_2R(), bar));
    // The select key confirms the highlighted row.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &ProfileDialog::slotOK);
    connect(m_cancel, &QPushButton::clicked, this, &ProfileDialog::slotCancel);
    setAnswerButtons(m_ok, m_cancel);
    // Focus on the list lets the arrow keys move the selection straight away.
    m_list->setFocus();
}

void ProfileDialog::slotOK() {
    // Written before accept, because accept ends exec and the caller then reads the number. Null
    // means that only the answer is wanted.
    if (m_result != nullptr) {
        *m_result = m_list->currentRow();
    }
    accept();
}

// The caller's number keeps the value it had before the dialog.
void ProfileDialog::slotCancel() {
    reject();
}

void ProfileDialog::slotBtnPressed() {
    m_ok->setText(QStringLiteral("Release me"));
}

void ProfileDialog::slotBtnReleased() {
    m_ok->setText(QStringLiteral("Press me"));
}
