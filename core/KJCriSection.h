// A plain, non-recursive mutex. The owner deletes it; any thread may lock it.
#pragma once

#include <pthread.h>

class KJCriSection {
public:
    KJCriSection();
    ~KJCriSection();
    KJCriSection(const KJCriSection&) = delete;
    KJCriSection& operator=(const KJCriSection&) = delete;

    int CreateCriSection();
    void Wait();
    void Free();
    int Close();

private:
    pthread_mutex_t* m_mutex;
    bool m_ready = false;
};

// Holds a KJCriSection for one scope.
class KJCriLock {
public:
    explicit KJCriLock(KJCriSection& cs) : m_cs(cs) { m_cs.Wait(); }
    ~KJCriLock() { m_cs.Free(); }
    KJCriLock(const KJCriLock&) = delete;
    KJCriLock& operator=(const KJCriLock&) = delete;

private:
    KJCriSection& m_cs;
};
