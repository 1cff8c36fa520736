// One text entry field: a frameless platform line edit over the screen that keeps only digits in
// a digit field (printable ASCII in a printable one) and tells the screens through the message
// queue when it gets the keyboard focus and when its text changed.
// Its text and focus changes are written to the fields' mirror. Made and used on the GUI thread
// only; a child of the main window, which deletes it.
#pragma once

#include <QLineEdit>

#include <cstddef>

class KJEditMirror;

class KJLineEdit : public QLineEdit {
public:
    KJLineEdit(size_t index, QWidget* parent, const char* name, KJEditMirror* mirror);

    // Sets the text through the field's filter.
    void setText(const QString& text);
    size_t Index() const { return m_index; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    // The platform's own focus-out handling does not run; only the mirror learns of it.
    void focusOutEvent(QFocusEvent* event) override;
    // Up, Down, Return and the soft keys belong to the screen under the field: their releases
    // go to the main window, once.
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void TextChanged(const QString& text);

    size_t m_index;
    KJEditMirror* m_mirror;
};
