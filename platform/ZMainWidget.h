// The platform's main window: a screen-sized widget with a content area (a scroll view over the
// content rectangle) and a soft-key bar along the bottom with four button places (ZGlobal). Both
// are made on first ask and belong to the window; the owner may delete either early, e.g. when a
// screen of its own takes over. GUI thread only.
#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;

class ZMainWidget : public QWidget {
    Q_OBJECT
public:
    explicit ZMainWidget(QWidget* parent = nullptr, const char* name = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());

    QScrollArea* getContentWidget();
    QWidget* getSoftKey();
    // The soft-key bar when one exists, without making one.
    QWidget* softKeyIfAny() const { return m_softKey; }
    // The widget that sits on button place 1 to 4 of the soft-key bar, or null.
    QWidget* softKeyButton(int place) const;

private:
    QPointer<QScrollArea> m_content;
    QPointer<QWidget> m_softKey;
};
