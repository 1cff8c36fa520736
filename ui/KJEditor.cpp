/*
 * Joins three views of each entry field: the mirror, the platform widget and the board element. A
 * setter changes the mirror at once and then queues the matching widget change, so a getter called
 * straight after sees the new value even though the widget may still show the old one. The widgets
 * report typing and focus back into the same mirror.
 */
#include "ui/KJEditor.h"

#include "core/KJProcessObject.h"
#include "core/KJProcessReset.h"

#include "ui/KJLineEdit.h"
#include "ui/KJLineEditor.h"
#include "ui/UIBoard.h"

#include <QMetaObject>
#include <QString>

#include <atomic>
#include <cstring>
#include <string>

namespace {
KJProcessObject<KJEditor> g_editor;

QString FromU16(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

KJEditor* KJEditor::Create(QWidget* parent) {
    return g_editor.Get([parent] {
        KJProcessReset::Add(&KJEditor::Reset);
        return new KJEditor(parent);
    });
}

KJEditor* KJEditor::GetInst() {
    return g_editor.Peek();
}

void KJEditor::Reset() { delete g_editor.Take(); }

KJEditor::KJEditor(QWidget* parent) {
    for (size_t i = 0; i < kFields; ++i) {
        m_edits[i] = new KJLineEdit(i, parent, "lineedit", &m_mirror);
        m_edits[i]->hide();
        m_elements[i] = std::make_unique<KJLineEditor>(this, i);
    }
    // Needs the widgets from the loop, since the focus change is queued to field 0's widget.
    SetEditIdx(0);
}

KJEditor::~KJEditor() {
    // The parent widget may have deleted its children already; the QPointer is then null and the
    // delete does nothing.
    for (QPointer<KJLineEdit>& edit : m_edits) {
        delete edit.data();
    }
}

template <typename F> void KJEditor::OnGui(size_t i, F change) {
    KJLineEdit* edit = m_edits[i];
    if (edit == nullptr) {
        return;
    }
    // With the widget as context, Qt drops the call if the widget dies first. The change runs
    // later even when queued from the GUI thread, so it must capture its values by copy, not by
    // reference.
    QMetaObject::invokeMethod(edit, [edit, change] { change(edit); }, Qt::QueuedConnection);
}

void KJEditor::SetUIBoard(UIBoard* board) {
    m_board = board;
    if (board == nullptr) {
        return;
    }
    for (size_t i = 0; i < kFields; ++i) {
        // Areas are read once here, so SetEditRect has to come first for its size and position to
        // reach the board.
        _zTRECT area = m_mirror.Area(i);
        m_elements[i]->AdjustArea({area.w, area.h});
        board->AddUI({area.x, area.y}, m_elements[i].get(), 1, 1);
    }
}

void KJEditor::SetEditRect(uint8_t i, _zTRECT r) {
    if (i >= kFields) {
        return;
    }
    m_mirror.SetArea(i, r);
    OnGui(i, [r](KJLineEdit* e) { e->setGeometry(r.x, r.y, r.w, r.h); });
}

void KJEditor::SetEditType(uint8_t i, uint8_t type) {
    if (i >= kFields) {
        return;
    }
    // The mirror takes the new type before the text is queued, because the widget's setText
    // filters by the mirror's type.
    QString kept = FromU16(m_mirror.SetType(i, type));
    OnGui(i, [kept](KJLineEdit* e) { e->setText(kept); });
}

void KJEditor::SetMasked(uint8_t i, int masked) {
    if (i >= kFields) {
        return;
    }
    QLineEdit::EchoMode mode = masked != 0 ? QLineEdit::Password : QLineEdit::Normal;
    OnGui(i, [mode](KJLineEdit* e) { e->setEchoMode(mode); });
}

void KJEditor::SetMaxLen(uint8_t i, int32_t length) {
    if (i >= kFields) {
        return;
    }
    m_mirror.SetMaxLen(i, length);
    OnGui(i, [length](KJLineEdit* e) { e->setMaxLength(length); });
}

void KJEditor::SetEditText(uint8_t i, const kjchar* text) {
    if (i >= kFields || text == nullptr) {
        return;
    }
    QString kept = FromU16(m_mirror.SetText(i, text));
    OnGui(i, [kept](KJLineEdit* e) { e->setText(kept); });
}

const kjchar* KJEditor::GetEditText(uint8_t i) {
    if (i >= kFields) {
        return nullptr;
    }
    // The text is fetched before m_copyLock is taken, so the two locks are never held together
    // here.
    std::u16string text = m_mirror.Text(i);
    std::lock_guard<std::mutex> lock(m_copyLock);
    if (text.empty()) {
        return nullptr;
    }
    // One unit more than the text holds its closing zero: "12" takes three units. Replacing the
    // pointer frees the field's previous copy.
    m_copies[i] = std::make_unique<kjchar[]>(text.size() + 1);
    memcpy(m_copies[i].get(), text.c_str(), (text.size() + 1) * sizeof(kjchar));
    return m_copies[i].get();
}

void KJEditor::SetVisible(uint8_t i, int visible) {
    if (i >= kFields) {
        return;
    }
    m_mirror.SetVisible(i, visible);
    OnGui(i, [visible](KJLineEdit* e) {
        e->clear();
        e->setVisible(visible != 0);
    });
}

void KJEditor::SetFocus(uint8_t i, int focus) {
    if (i >= kFields) {
        return;
    }
    // Recorded even when focus is taken away. The mirror's focused field changes only when the
    // widget itself reports it.
    m_mirror.SetLastFocus(i);
    OnGui(i, [focus](KJLineEdit* e) {
        if (focus != 0) {
            e->setFocus();
        } else {
            e->clearFocus();
        }
    });
}

void KJEditor::SetDisable(int visible) {
    for (uint8_t i = 0; i < kFields; ++i) {
        SetVisible(i, visible);
    }
}

void KJEditor::SetEditIdx(uint8_t i) {
    SetFocus(i, 1);
}

// An area at (10, 20) with origin (0, 30) puts the widget at (10, 50). A zero flag leaves the
// widget as it is; hiding is done by SetVisible.
void KJEditor::Place(size_t i, _zTPOINT origin) {
    if (i >= kFields) {
        return;
    }
    _zTRECT area = m_mirror.Area(i);
    int visible = m_mirror.Visible(i);
    OnGui(i, [area, origin, visible](KJLineEdit* e) {
        e->setGeometry(area.x + origin.x, area.y + origin.y, area.w, area.h);
        if (visible != 0) {
            e->show();
        }
    });
}
