/*
 * Passes the object itself to a detached pthread, whose static entry runs the stored callback
 * inside a text buffer scope.
 */
#include "core/KJThread.h"

#include "core/KJTextBuffer.h"

#include <cstdio>
#include <cstring>

int KJThread::Start(Fn fn, void* arg) {
    // Both are set before pthread_create, since the new thread may read them at once.
    m_fn = fn;
    m_arg = arg;
    int err = pthread_create(&m_thread, nullptr, &KJThread::ThreadFun, this);
    if (err != 0) {
        fprintf(stderr, "Thread Create Fail : %s\n", strerror(err));
        return 0;
    }
    printf("Notice : Thread Start............\n");
    pthread_detach(m_thread);
    return 1;
}

void* KJThread::ThreadFun(void* self) {
    auto* thread = static_cast<KJThread*>(self);
    KJTextBufferScope text;
    thread->m_fn(thread->m_arg);
    return nullptr;
}
