// The application message queue and its dispatcher thread. Owned by the application singleton
// (tests own their own). Any thread pushes; only the dispatcher pops and hands messages on.
#pragma once

#include "core/KJTypes.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class KJAlarm;
class KJMsgHandler;

class KJQueue {
public:
    explicit KJQueue(KJMsgHandler* handler,
                     std::chrono::milliseconds alarm = std::chrono::milliseconds(1000));
    ~KJQueue();
    KJQueue(const KJQueue&) = delete;
    KJQueue& operator=(const KJQueue&) = delete;

    int Init();
    // Appends; a pointer move still waiting at the tail is dropped first.
    void Push(const _zTMSG& msg);
    _zTMSG Pop();
    // Stops the dispatcher without handling what is still queued (payment records in it freed).
    void Destroy();

    // A queue that takes PostMSG's messages in place of the application singleton's (tests
    // record what is posted); null gives them back.
    static void SetApplicationQueue(KJQueue* queue);
    static KJQueue* ApplicationQueue();

private:
    static void* HandoutMSG(void* queue);
    bool PopOrStop(_zTMSG& out);
    void Dispatch();

    KJMsgHandler* m_handler;
    const std::chrono::milliseconds m_alarmDuration;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<_zTMSG> m_list;
    _zTMSG m_buffer{};
    bool m_stopping = false;
    bool m_started = false;
    pthread_t m_thread{};
    std::unique_ptr<KJAlarm> m_alarm;

    static std::atomic<KJQueue*> s_application;
};

// Post to the application singleton's queue, making the singleton (and with it the dispatcher)
// when it does not exist yet; the three-word form posts {id, p1, p2, 0}.
void PostMSG(const _zTMSG& msg);
void PostMSG(uint32_t id, uintptr_t p1, intptr_t p2);
