/*
 * Hands a board's draw call on to KJEditor, which places field m_index at the given origin; each
 * message is answered with 0.
 */
#include "ui/KJLineEditor.h"

#include "ui/KJEditor.h"
#include "ui/UIMsgID.h"

KJLineEditor::KJLineEditor(KJEditor* editor, size_t index)
    : UIBase(UI_ID_LINE_EDITOR), m_editor(editor), m_index(index) {}

void KJLineEditor::Show(KJScreenImage*, _zTPOINT origin) {
    m_editor->Place(m_index, origin);
}

void KJLineEditor::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT) {
    Show(img, origin);
}

int KJLineEditor::MSGHandle(_zTMSG) {
    return 0;
}
