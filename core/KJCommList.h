// A list of pointers with its own lock, shared by the GUI, dispatcher and network threads. It owns
// its values: each is one plain block from NewValue, freed when removed or cleared. The owner
// (the application singleton) deletes the list.
//
// Each operation takes the lock for itself alone, so a value handed out may be freed by another
// thread before the caller is done with it. Whatever finds a value and then reads or changes it
// runs the whole step under the lock through WithLock (or FindAndChange).
#pragma once

#include "core/KJCriSection.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

class KJCommList {
    struct Node {
        Node* next;
        void* value;
    };

public:
    static constexpr uint16_t kNotFound = 0xFFFF;

    // The list's operations for a step WithLock runs: the lock is already held, so they do not
    // take it again.
    class Locked {
    public:
        int Append(void* value) { return m_list.AppendLocked(value); }
        int Insert(uint16_t index, void* value) { return m_list.InsertLocked(index, value); }
        uint16_t Find(const void* value) const { return m_list.FindLocked(value); }
        void* Separate(uint16_t index) { return m_list.Unlink(index); }
        void Remove(uint16_t index) { free(m_list.Unlink(index)); }
        uint16_t Length() const { return m_list.Length(); }
        void* Value(uint16_t index) const { return m_list.ValueLocked(index); }
        void DeleteList() { m_list.DeleteLocked(); }
        void Swap(uint16_t a, uint16_t b) { m_list.SwapLocked(a, b); }
        // The first value (a T) that match(const T&) accepts, or null.
        template <typename T, typename Match> T* FindIf(Match&& match) const {
            for (Node* n = m_list.m_head; n != nullptr; n = n->next) {
                auto* value = static_cast<T*>(n->value);
                if (value != nullptr && match(static_cast<const T&>(*value))) {
                    return value;
                }
            }
            return nullptr;
        }

    private:
        friend class KJCommList;
        explicit Locked(KJCommList& list) : m_list(list) {}
        KJCommList& m_list;
    };

    // A zeroed block for a value record; records have no destructors.
    template <typename T> static T* NewValue() {
        static_assert(std::is_trivially_destructible<T>::value, "list values are plain records");
        return static_cast<T*>(calloc(1, sizeof(T)));
    }

    KJCommList();
    ~KJCommList();
    KJCommList(const KJCommList&) = delete;
    KJCommList& operator=(const KJCommList&) = delete;

    // Runs step(Locked&) with the lock held and returns its result, so that a find and what
    // follows it see one list and no value found is freed in between. The lock is not recursive:
    // step uses only the Locked operations, and takes no lock that comes before the list locks.
    template <typename Step> auto WithLock(Step&& step) {
        KJCriLock lock(m_lock);
        Locked list(*this);
        return step(list);
    }
    // Gives change(T&) the first value that match(const T&) accepts, under the lock: its result,
    // or notFound when no value matched.
    template <typename T, typename R, typename Match, typename Change>
    R FindAndChange(Match&& match, R notFound, Change&& change) {
        return WithLock([&](Locked& list) -> R {
            T* value = list.FindIf<T>(match);
            return value != nullptr ? static_cast<R>(change(*value)) : notFound;
        });
    }

    // Copies of the first most values (each a T), taken in one step, for walks that call out or
    // take other locks.
    template <typename T> std::vector<T> Copies(size_t most = kNotFound) {
        return WithLock([most](Locked& list) {
            std::vector<T> out;
            for (Node* n = list.m_list.m_head; n != nullptr && out.size() < most; n = n->next) {
                if (n->value != nullptr) {
                    out.push_back(*static_cast<const T*>(n->value));
                }
            }
            return out;
        });
    }
    // Empties the list and fills it with copies of records in one step, so a reader sees the old
    // values or the new ones, never an empty or half-filled list: how many went in.
    template <typename T> size_t Refill(const T* records, size_t n) {
        return WithLock([&](Locked& list) { return RefillLocked(list, records, n); });
    }
    template <typename T> static size_t RefillLocked(Locked& list, const T* records, size_t n) {
        list.DeleteList();
        for (size_t i = 0; i < n; ++i) {
            T* value = NewValue<T>();
            if (value == nullptr) {
                return i;
            }
            *value = records[i];
            if (list.Append(value) == 0) {
                free(value);
                return i;
            }
        }
        return n;
    }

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

private:
    Node* At(uint16_t index) const;
    int AppendLocked(void* value);
    int InsertLocked(uint16_t index, void* value);
    uint16_t FindLocked(const void* value) const;
    void* ValueLocked(uint16_t index) const;
    void* Unlink(uint16_t index);
    void DeleteLocked();
    void SwapLocked(uint16_t a, uint16_t b);

    KJCriSection m_lock;
    Node* m_head = nullptr;
    std::atomic<uint16_t> m_count{0};
};
