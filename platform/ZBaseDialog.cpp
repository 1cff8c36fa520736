/*
 * Adds the frameless dialog flags to the caller's and remembers two answer buttons through
 * pointers that turn null when a button is deleted.
 */
#include "platform/ZBaseDialog.h"

#include <QAbstractButton>

ZBaseDialog::ZBaseDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QString::fromUtf8(name == nullptr ? "" : name));
    setModal(modal);
}

void ZBaseDialog::setAnswerButtons(QAbstractButton* accept, QAbstractButton* reject) {
    m_accept = accept;
    m_reject = reject;
}
