// A detached thread that binds its own text scratch buffer before running its work. The object
// must outlive the thread (its owner is a process-long singleton); destroying it does not stop it.
#pragma once

#include <pthread.h>

class KJThread {
public:
    using Fn = void (*)(void*);

    KJThread() = default;
    ~KJThread() = default;
    KJThread(const KJThread&) = delete;
    KJThread& operator=(const KJThread&) = delete;

    int Start(Fn fn, void* arg);

private:
    static void* ThreadFun(void* self);

    Fn m_fn = nullptr;
    void* m_arg = nullptr;
    pthread_t m_thread{};
};
