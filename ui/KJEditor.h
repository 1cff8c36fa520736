// The five text entry fields of the process (index 0 to 4) and the board that hosts them. The
// screens call it on the dispatcher thread, but the fields are platform widgets of the GUI
// thread: every setter updates the fields' mirror and queues the widget change to the GUI
// thread, every getter reads the mirror, so the dispatcher never waits for the GUI thread. Made
// once on the GUI thread by the main window (Create), after which GetInst gives it; deleted only
// by the process reset (GUI thread), with the fields it made.
#pragma once

#include "ui/KJEditMirror.h"
#include "ui/KJLineEdit.h"

#include "core/KJTypes.h"

#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class KJLineEditor;
class UIBoard;

class KJEditor {
public:
    static constexpr size_t kFields = KJEditMirror::kFields;

    // Makes the five fields as hidden children of parent and gives field 0 the focus. GUI
    // thread, once; later calls return the one made.
    static KJEditor* Create(QWidget* parent);
    // Null until Create.
    static KJEditor* GetInst();

    // Adds the five elements to board at the top-left corners of the fields' areas.
    void SetUIBoard(UIBoard* board);
    // The field's area in screen coordinates. Indexes above 4 are ignored by every setter.
    void SetEditRect(uint8_t i, _zTRECT r);
    // Type 1: digits only; type 2: printable ASCII only.
    void SetEditType(uint8_t i, uint8_t type);
    // A masked field echoes a placeholder for every character (passwords).
    void SetMasked(uint8_t i, int masked);
    void SetMaxLen(uint8_t i, int32_t length);
    // Through the field's filter; a null text does nothing.
    void SetEditText(uint8_t i, const kjchar* text);
    // A copy of the field's text that stays valid until the next GetEditText of the field; null
    // when the text is empty (the previous copy stays) or i is above 4.
    const kjchar* GetEditText(uint8_t i);
    // Sets the visible flag, empties the field and shows or hides it.
    void SetVisible(uint8_t i, int visible);
    // Gives or takes the keyboard focus and records i as the last focus index.
    void SetFocus(uint8_t i, int focus);
    // The field that has the keyboard focus, or 255.
    uint8_t GetEditIdx() const { return m_mirror.Focused(); }
    uint8_t GetLastGetFocusIdx() const { return m_mirror.LastFocus(); }
    // The field with the keyboard focus; while the window itself has none, the one given it last.
    uint8_t GetActiveIdx() const {
        const uint8_t focused = GetEditIdx();
        return focused != KJEditMirror::kNoFocus ? focused : GetLastGetFocusIdx();
    }
    // SetVisible of all five fields.
    void SetDisable(int visible);
    void SetEditIdx(uint8_t i);

    // The element's Show: places field i at its area moved by origin, shown when visible.
    void Place(size_t i, _zTPOINT origin);

    // The platform widget of field i (GUI thread only; tests look at it).
    KJLineEdit* Widget(size_t i) const { return m_edits[i]; }

private:
    explicit KJEditor(QWidget* parent);
    ~KJEditor();
    static void Reset();
    KJEditor(const KJEditor&) = delete;
    KJEditor& operator=(const KJEditor&) = delete;

    // Runs change on field i's widget on the GUI thread, later; dropped once the widget is gone.
    template <typename F> void OnGui(size_t i, F change);

    KJEditMirror m_mirror;
    QPointer<KJLineEdit> m_edits[kFields];
    std::unique_ptr<KJLineEditor> m_elements[kFields];
    UIBoard* m_board = nullptr;
    std::mutex m_copyLock;
    std::unique_ptr<kjchar[]> m_copies[kFields];
};
