/*
 * One mutex guards a count that Wait takes from and Free adds to, so CreateSemaphore must run
 * before either.
 */
#include "core/KJSemaphore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int KJSemaphore::CreateSemaphore(int32_t ceiling) {
    m_count = 0;
    m_ceiling = ceiling;
    int err = pthread_cond_init(&m_cond, nullptr);
    if (err != 0) {
        fprintf(stderr, "Semaphore Fail:\tpthread_cond_init %s\n", strerror(err));
        exit(1);
    }
    err = pthread_mutex_init(&m_mutex, nullptr);
    if (err != 0) {
        fprintf(stderr, "Semaphore Fail:\tpthread_mutex_init %s\n", strerror(err));
        exit(1);
    }
    return 1;
}

void KJSemaphore::Wait() {
    pthread_mutex_lock(&m_mutex);
    // The count is tested again after each wake, because pthread_cond_wait can return without a
    // signal and another thread may have taken the unit first.
    while (m_count < 1) {
        pthread_cond_wait(&m_cond, &m_mutex);
    }
    --m_count;
    pthread_mutex_unlock(&m_mutex);
}

void KJSemaphore::Free() {
    pthread_mutex_lock(&m_mutex);
    if (m_count < m_ceiling) {
        ++m_count;
    }
    pthread_mutex_unlock(&m_mutex);
    pthread_cond_signal(&m_cond);
}

int KJSemaphore::Close() {
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
    return 1;
}
