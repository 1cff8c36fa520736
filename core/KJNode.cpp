/*
 * Each node keeps a child list, a counter beside it and a focus index in which -1 means no focused
 * child. The focus methods step that index, and GetCurrentNode turns it into a node after a range
 * check.
 */
#include "core/KJNode.h"

#include "core/kjstr.h"

KJNode::KJNode(uint32_t id, const kjchar* text, void* value, uint8_t type)
    : m_id(id), m_value(value), m_type(type == 1 ? 1 : 0) {
    if (text != nullptr) {
        m_text = new kjchar[kjstrlen(text) + 1];
        kjstrcpy(m_text, text);
    }
}

KJNode::~KJNode() {
    for (int32_t i = m_children.Length() - 1; i >= 0; --i) {
        delete static_cast<KJNode*>(m_children.Value(i));
    }
    delete[] m_text;
}

void KJNode::Add(KJNode* child) {
    m_children.Add(child);
    ++m_childCount;
}

int KJNode::Remove(KJNode* child) {
    // The child is unlinked and not deleted here; the destructor no longer reaches it, so the
    // caller has to free it.
    if (m_children.Remove(child) == 0) {
        return 0;
    }
    --m_childCount;
    return 1;
}

void KJNode::Remove(uint32_t id) {
    for (int32_t i = 0; i < m_children.Length(); ++i) {
        auto* child = static_cast<KJNode*>(m_children.Value(i));
        if (child->m_id == id) {
            m_children.RemoveAt(i);
            --m_childCount;
            return;
        }
    }
}

KJNode* KJNode::GetCurrentNode() const {
    if (m_current < 0 || m_current >= m_children.Length()) {
        return nullptr;
    }
    return static_cast<KJNode*>(m_children.Value(m_current));
}

int KJNode::FocusNext() {
    // With three children, index 2 is refused; with none, -1 >= -1 is refused too.
    if (m_current >= m_children.Length() - 1) {
        return 0;
    }
    ++m_current;
    return 1;
}

// Steps towards the start: from index 0 the focus goes to -1, and the next call returns 0.
int KJNode::FocusForward() {
    if (m_current < 0) {
        return 0;
    }
    --m_current;
    return 1;
}

int32_t KJNode::SetCurrent(int32_t index) {
    int32_t n = m_children.Length();
    if (index >= 0 && index < n) {
        m_current = index;
    }
    return n;
}
