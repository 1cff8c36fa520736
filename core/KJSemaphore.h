// A counting semaphore with a ceiling: releases beyond the ceiling are lost. Owned by its user
// (the network request queue); any thread may wait or free.
#pragma once

#include <pthread.h>

#include <cstdint>

class KJSemaphore {
public:
    KJSemaphore() = default;
    KJSemaphore(const KJSemaphore&) = delete;
    KJSemaphore& operator=(const KJSemaphore&) = delete;

    int CreateSemaphore(int32_t ceiling);
    void Wait();
    void Free();
    int Close();

private:
    int32_t m_count = 0;
    int32_t m_ceiling = 0;
    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
};
