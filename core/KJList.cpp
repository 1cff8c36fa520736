/*
 * Keeps untyped pointers in a chain of nodes reached from the head. Neither tail nor count is
 * stored, so Add, Length and access by index walk the chain, and a loop over Value(i) takes
 * quadratic time. RemoveAt, Value and Set find their node through At, and both removals free it
 * through Unlink.
 */
#include "core/KJList.h"

KJList::~KJList() {
    while (m_head != nullptr) {
        Node* next = m_head->next;
        delete m_head;
        m_head = next;
    }
}

KJList::Node* KJList::Add(void* value) {
    auto* node = new Node{nullptr, nullptr, value};
    if (m_head == nullptr) {
        m_head = node;
        return node;
    }
    Node* tail = m_head;
    while (tail->next != nullptr) {
        tail = tail->next;
    }
    tail->next = node;
    node->prev = tail;
    return node;
}

// node must be a non-null member of this list; it is freed here.
void KJList::Unlink(Node* node) {
    if (node->prev != nullptr) {
        node->prev->next = node->next;
    } else {
        m_head = node->next;
    }
    if (node->next != nullptr) {
        node->next->prev = node->prev;
    }
    delete node;
}

int KJList::Remove(void* value) {
    for (Node* n = m_head; n != nullptr; n = n->next) {
        if (n->value == value) {
            Unlink(n);
            // Returning at once avoids reading the freed node; later duplicates of value stay.
            return 1;
        }
    }
    return 0;
}

KJList::Node* KJList::At(int32_t index) const {
    if (index < 0) {
        return nullptr;
    }
    Node* n = m_head;
    for (int32_t i = 0; n != nullptr && i < index; ++i) {
        n = n->next;
    }
    return n;
}

void KJList::RemoveAt(int32_t index) {
    Node* n = At(index);
    if (n != nullptr) {
        Unlink(n);
    }
}

int32_t KJList::Length() const {
    int32_t count = 0;
    for (Node* n = m_head; n != nullptr; n = n->next) {
        ++count;
    }
    return count;
}

// Null means either an index out of range or a stored null.
void* KJList::Value(int32_t index) const {
    Node* n = At(index);
    return n == nullptr ? nullptr : n->value;
}

void KJList::Set(int32_t index, void* value) {
    Node* n = At(index);
    if (n != nullptr) {
        n->value = value;
    }
}
