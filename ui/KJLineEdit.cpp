/*
 * A line edit that holds only text its field's type and length allow, and reports changes and
 * focus to the mirror and the message queue. Text set by code is filtered on the way in, and
 * textChanged filters all other input. The mirror is written before a message is posted, so the
 * receiver finds the new state there.
 */
#include "ui/KJLineEdit.h"

#include "core/KJQueue.h"
#include "ui/KJEditMirror.h"
#include "ui/UIMsgID.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {
QString FromU16(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string ToU16(const QString& text) {
    return text.toStdU16String();
}
} // namespace

KJLineEdit::KJLineEdit(size_t index, QWidget* parent, const char* name, KJEditMirror* mirror)
    : QLineEdit(parent), m_index(index), m_mirror(mirror) {
    setObjectName(QString::fromLatin1(name));
    setFrame(false);
    // Every change is filtered: typed keys, input methods and pasting alike.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { TextChanged(t); });
}

// Hides the base method, which is not virtual: a call through a QLineEdit pointer skips this and
// relies on TextChanged.
void KJLineEdit::setText(const QString& text) {
    std::u16string kept = KJEditMirror::Filter(ToU16(text), m_mirror->Type(m_index), maxLength());
    QLineEdit::setText(FromU16(kept));
}

void KJLineEdit::TextChanged(const QString& text) {
    std::u16string wide = ToU16(text);
    std::u16string kept = KJEditMirror::Filter(wide, m_mirror->Type(m_index), maxLength());
    if (kept != wide) {
        // Changes the text again, and so comes back here with the kept text.
        QLineEdit::setText(FromU16(kept));
        return;
    }
    m_mirror->SetText(m_index, kept);
    intptr_t index = static_cast<intptr_t>(m_index);
    PostMSG(UMSG_EDIT_CHANGED, index, index);
}

void KJLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    m_mirror->SetFocused(m_index, true);
    PostMSG(UMSG_EDIT_FOCUS_IN, KEY_EDIT_FOCUS, static_cast<intptr_t>(m_index));
}

void KJLineEdit::keyReleaseEvent(QKeyEvent* event) {
    static constexpr int kBoardKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Return, Qt::Key_F1,
                                         Qt::Key_F2};
    QWidget* window = parentWidget();
    for (int key : kBoardKeys) {
        if (event->key() == key && window != nullptr) {
            // Delivered to the parent before this returns. Accepting the event afterwards stops Qt
            // from passing the same release on to the parent again.
            QCoreApplication::sendEvent(window, event);
            event->accept();
            return;
        }
    }
    QLineEdit::keyReleaseEvent(event);
}

void KJLineEdit::focusOutEvent(QFocusEvent*) {
    m_mirror->SetFocused(m_index, false);
}
