// A list of pointers with its own lock, shared by the GUI, dispatcher and network threads. It owns
// its values: each is one plain block from NewValue, freed when removed or cleared. The owner
// (the application singleton) deletes the list.
#pragma once

#include "core/KJCriSection.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

class KJCommList {
public:
    static constexpr uint16_t kNotFound = 0xFFFF;

    // A zeroed block for a value record; records have no destructors.
    template <typename T> static T* NewValue() {
        static_assert(std::is_trivially_destructible<T>::value, "list values are plain records");
        return static_cast<T*>(calloc(1, sizeof(T)));
    }

    KJCommList();
    ~KJCommList();
    KJCommList(const KJCommList&) = delete;
    KJCommList& operator=(const KJCommList&) = delete;

    // Both return 0 (and leave the value with the caller) when the list is full or the index is
    // past the end.
    int Append(void* value);
    int Insert(uint16_t index, void* value);
    uint16_t Find(const void* value);
    void* Separate(uint16_t index);
    void Remove(uint16_t index);
    uint16_t Length() const;
    void* Value(uint16_t index);
    void Swap(uint16_t a, uint16_t b);
    void SwapUp(uint16_t i);
    void SwapDown(uint16_t i);
    void DeleteList();
    // Copies the first bytes of the first value that match accepts, under the list's lock, so a
    // record another thread frees cannot be read half-way. 1 when one matched.
    int CopyFirst(bool (*match)(const void* value, uint32_t key), uint32_t key, void* out,
                  size_t bytes);

private:
    struct Node {
        Node* next;
        void* value;
    };

    Node* At(uint16_t index) const;
    void* Unlink(uint16_t index);

    KJCriSection m_lock;
    Node* m_head = nullptr;
    std::atomic<uint16_t> m_count{0};
};
