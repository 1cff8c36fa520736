// Base of the platform's dialogs: a frameless dialog placed by its subclass on the phone screen,
// modal when asked. A dialog names its answer buttons so that an input script can work it like a
// user. Owned by its creator (usually on the stack around exec); GUI thread only.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

class ZBaseDialog : public QDialog {
    Q_OBJECT
public:
    ZBaseDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                Qt::WindowFlags flags = Qt::WindowFlags());

    // The buttons that accept and reject the dialog; either may be null.
    void setAnswerButtons(QAbstractButton* accept, QAbstractButton* reject);
    QAbstractButton* acceptButton() const { return m_accept; }
    QAbstractButton* rejectButton() const { return m_reject; }

private:
    QPointer<QAbstractButton> m_accept;
    QPointer<QAbstractButton> m_reject;
};
