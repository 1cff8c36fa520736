// The modal choice of a network profile: a title, the list of profile names and OK / Cancel.
// OK stores the current row (-1 when none) through the caller's result pointer; Cancel leaves it.
// Created on the stack of the start-up code, run once with exec; owns its child widgets. GUI
// thread only.
#pragma once

#include "platform/ZBaseDialog.h"

#include <QStringList>

#include <cstdint>

class QLabel;
class QListWidget;
class ZPushButton;

class ProfileDialog : public ZBaseDialog {
    Q_OBJECT
public:
    ProfileDialog(const QStringList& profiles, int32_t* result, QWidget* parent = nullptr,
                  const char* name = nullptr, bool modal = true,
                  Qt::WindowFlags flags = Qt::WindowFlags());

public slots:
    void slotOK();
    void slotCancel();
    void slotBtnPressed();
    void slotBtnReleased();

private:
    int32_t* m_result;
    QLabel* m_title;
    QListWidget* m_list;
    QWidget* m_buttons;
    ZPushButton* m_ok;
    ZPushButton* m_cancel;
};
