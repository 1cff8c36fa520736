/*
 * Builds the content area and the soft-key bar on demand, and finds the button on a place by its
 * geometry, so buttons need no registration.
 */
#include "platform/ZMainWidget.h"

#include "platform/ZGlobal.h"

#include <QScrollArea>

ZMainWidget::ZMainWidget(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags) {
    setObjectName(QString::fromUtf8(name == nullptr ? "" : name));
    setFixedSize(ZGlobal::getScreenR().size()); // the phone screen never changes size
}

QScrollArea* ZMainWidget::getContentWidget() {
    // The QPointer turns null when someone deletes the widget, so the next call makes a new one.
    if (m_content == nullptr) {
        m_content = new QScrollArea(this);
        m_content->setFrameShape(QFrame::NoFrame);
        m_content->setGeometry(ZGlobal::getContentR());
        m_content->show();
    }
    return m_content;
}

QWidget* ZMainWidget::getSoftKey() {
    if (m_softKey == nullptr) {
        m_softKey = new QWidget(this);
        m_softKey->setObjectName(QStringLiteral("softKey"));
        m_softKey->setGeometry(ZGlobal::getCstR());
        m_softKey->setAutoFillBackground(true);
        // A child made after its parent was shown stays hidden until show is called.
        m_softKey->show();
    }
    return m_softKey;
}

QWidget* ZMainWidget::softKeyButton(int place) const {
    // The place and the children's geometry are both relative to the bar, so the centre of place
    // 2, (89, 14), can be compared directly.
    QRect r = ZGlobal::getCstPlaceR(place);
    if (m_softKey == nullptr || r.isEmpty()) {
        return nullptr;
    }
    // Topmost first; a button counts before the window is shown as long as it is not hidden.
    const QObjectList& kids = m_softKey->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        QWidget* w = qobject_cast<QWidget*>(*it);
        if (w != nullptr && w->isVisibleTo(m_softKey) && w->geometry().contains(r.center())) {
            return w;
        }
    }
    return nullptr;
}
