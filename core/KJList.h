// A doubly linked list of untyped pointers for use inside one thread. It owns its nodes, not the
// values; the owner deletes the list.
#pragma once

#include <cstdint>

class KJList {
public:
    struct Node {
        Node* prev;
        Node* next;
        void* value;
    };

    KJList() = default;
    ~KJList();
    KJList(const KJList&) = delete;
    KJList& operator=(const KJList&) = delete;

    Node* Add(void* value);
    int Remove(void* value);
    void RemoveAt(int32_t index);
    int32_t Length() const;
    void* Value(int32_t index) const;
    // The first node, for walking the list in order without indexing it.
    const Node* First() const { return m_head; }
    void Set(int32_t index, void* value);

private:
    Node* At(int32_t index) const;
    void Unlink(Node* node);

    Node* m_head = nullptr;
};
