/*
 * Keeps the values in a singly linked chain addressed by 16-bit index. The public methods that
 * touch the chain take m_lock and then use helpers (At, Unlink and the Locked variants) that
 * expect it to be held; calling such a public method from inside a locked step would deadlock.
 * m_count is atomic so that Length can read it without the lock, but it changes only under the
 * lock, together with the chain.
 */
#include "core/KJCommList.h"

#include <cstring>

// KJCriSection's constructor only allocates the mutex, so it has to be initialised here before the
// first KJCriLock.
KJCommList::KJCommList() { m_lock.CreateCriSection(); }

KJCommList::~KJCommList() { DeleteList(); }

KJCommList::Node* KJCommList::At(uint16_t index) const {
    if (index >= m_count.load()) {
        return nullptr;
    }
    Node* n = m_head;
    for (uint16_t i = 0; i < index; ++i) {
        n = n->next;
    }
    return n;
}

void* KJCommList::ValueLocked(uint16_t index) const {
    Node* n = At(index);
    return n == nullptr ? nullptr : n->value;
}

int KJCommList::AppendLocked(void* value) {
    uint16_t count = m_count.load();
    // The list is full at 65535 values: the highest index is then 65534, which never collides with
    // kNotFound, and the count cannot wrap to 0.
    if (count == kNotFound) {
        return 0;
    }
    auto* node = new Node{nullptr, value};
    if (m_head == nullptr) {
        m_head = node;
    } else {
        // There is no tail pointer, so each append walks the chain to its last node.
        At(static_cast<uint16_t>(count - 1))->next = node;
    }
    m_count.store(static_cast<uint16_t>(count + 1));
    return 1;
}

int KJCommList::Append(void* value) {
    KJCriLock lock(m_lock);
    return AppendLocked(value);
}

int KJCommList::InsertLocked(uint16_t index, void* value) {
    uint16_t count = m_count.load();
    // An index equal to the count is allowed and appends: with three values, index 3 links the new
    // node behind node 2.
    if (index > count || count == kNotFound) {
        return 0;
    }
    auto* node = new Node{nullptr, value};
    if (index == 0) {
        node->next = m_head;
        m_head = node;
    } else {
        Node* prev = At(static_cast<uint16_t>(index - 1));
        node->next = prev->next;
        prev->next = node;
    }
    m_count.store(static_cast<uint16_t>(count + 1));
    return 1;
}

int KJCommList::Insert(uint16_t index, void* value) {
    KJCriLock lock(m_lock);
    return InsertLocked(index, value);
}

uint16_t KJCommList::FindLocked(const void* value) const {
    uint16_t i = 0;
    for (Node* n = m_head; n != nullptr; n = n->next, ++i) {
        if (n->value == value) {
            return i;
        }
    }
    return kNotFound;
}

uint16_t KJCommList::Find(const void* value) {
    KJCriLock lock(m_lock);
    return FindLocked(value);
}

void* KJCommList::Unlink(uint16_t index) {
    uint16_t count = m_count.load();
    if (index >= count) {
        return nullptr;
    }
    Node* node = nullptr;
    if (index == 0) {
        node = m_head;
        m_head = node->next;
    } else {
        Node* prev = At(static_cast<uint16_t>(index - 1));
        node = prev->next;
        prev->next = node->next;
    }
    // Only the node is deleted. The value passes to the caller: Separate hands it out, Remove
    // frees it.
    void* value = node->value;
    delete node;
    m_count.store(static_cast<uint16_t>(count - 1));
    return value;
}

void* KJCommList::Separate(uint16_t index) {
    KJCriLock lock(m_lock);
    return Unlink(index);
}

void KJCommList::Remove(uint16_t index) {
    KJCriLock lock(m_lock);
    free(Unlink(index));
}

uint16_t KJCommList::Length() const { return m_count.load(); }

void* KJCommList::Value(uint16_t index) {
    KJCriLock lock(m_lock);
    return ValueLocked(index);
}

void KJCommList::Swap(uint16_t a, uint16_t b) {
    KJCriLock lock(m_lock);
    SwapLocked(a, b);
}

void KJCommList::SwapLocked(uint16_t a, uint16_t b) {
    if (a == b) {
        return;
    }
    Node* na = At(a);
    Node* nb = At(b);
    if (na == nullptr || nb == nullptr) {
        return;
    }
    // Exchanging the values instead of the nodes leaves the links and the count untouched.
    void* t = na->value;
    na->value = nb->value;
    nb->value = t;
}

void KJCommList::SwapUp(uint16_t i) {
    if (i == 0) {
        return;
    }
    Swap(static_cast<uint16_t>(i - 1), i);
}

void KJCommList::SwapDown(uint16_t i) {
    if (i == kNotFound) {
        return;
    }
    // For the last value, i + 1 is past the end and Swap changes nothing.
    Swap(i, static_cast<uint16_t>(i + 1));
}

void KJCommList::DeleteLocked() {
    while (m_head != nullptr) {
        Node* next = m_head->next;
        // Values are calloc blocks and go through free, while nodes come from new and go through
        // delete.
        free(m_head->value);
        delete m_head;
        m_head = next;
    }
    m_count.store(0);
}

void KJCommList::DeleteList() {
    KJCriLock lock(m_lock);
    DeleteLocked();
}
