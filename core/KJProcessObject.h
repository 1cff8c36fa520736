// The one instance of T for the process: made by the first Get, given up by Take (its owner
// deletes it, and the next Get makes a new one). Get from any thread; Take only while no other
// thread uses the instance (the process reset).
#pragma once

#include <atomic>
#include <mutex>

template <typename T> class KJProcessObject {
public:
    // make() builds the instance; it runs once, under this object's own lock.
    template <typename Make> T* Get(Make make) {
        if (T* made = m_inst.load(std::memory_order_acquire)) {
            return made;
        }
        std::lock_guard<std::mutex> lock(m_making);
        if (T* made = m_inst.load(std::memory_order_acquire)) {
            return made;
        }
        T* made = make();
        m_inst.store(made, std::memory_order_release);
        return made;
    }
    // The instance once it is whole, else null; never makes it.
    T* Peek() const { return m_inst.load(std::memory_order_acquire); }
    T* Take() {
        std::lock_guard<std::mutex> lock(m_making);
        return m_inst.exchange(nullptr);
    }

private:
    std::atomic<T*> m_inst{nullptr};
    std::mutex m_making;
};
