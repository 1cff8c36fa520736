/*
 * Wraps a heap-allocated pthread mutex in two stages: the constructor allocates it, and
 * CreateCriSection must initialise it before Wait or Free.
 */
#include "core/KJCriSection.h"

KJCriSection::KJCriSection() : m_mutex(new pthread_mutex_t) {}

KJCriSection::~KJCriSection() { Close(); }

int KJCriSection::CreateCriSection() {
    if (m_mutex == nullptr || m_ready) {
        return 1;
    }
    pthread_mutex_init(m_mutex, nullptr);
    m_ready = true;
    return 1;
}

void KJCriSection::Wait() { pthread_mutex_lock(m_mutex); }

void KJCriSection::Free() { pthread_mutex_unlock(m_mutex); }

// Call it only with the mutex unlocked. The null pointer makes a repeated Close do nothing.
int KJCriSection::Close() {
    if (m_mutex == nullptr) {
        return 1;
    }
    if (m_ready) {
        pthread_mutex_destroy(m_mutex);
    }
    delete m_mutex;
    m_mutex = nullptr;
    m_ready = false;
    return 1;
}
