/*
 * Passes messages from any thread to one dispatcher thread, which the constructor starts through
 * Init. Push appends under m_mutex and wakes Dispatch, which takes one message at a time through
 * PopOrStop and hands it to the handler under the screen lock; quit and timer start it deals with
 * itself. Destroy sets m_stopping, ends the thread and drops what is left.
 */
#include "core/KJQueue.h"

#include "core/KJAlarm.h"
#include "core/KJMsgHandler.h"
#include "core/KJMsgID.h"
#include "core/KJPayRecords.h"
#include "core/KJScreenLock.h"
#include "core/KJTextBuffer.h"
#include "core/KJTulVe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::atomic<KJQueue*> KJQueue::s_application{nullptr};

KJQueue::KJQueue(KJMsgHandler* handler, std::chrono::milliseconds alarm)
    : m_handler(handler), m_alarmDuration(alarm) {
    Init();
}

KJQueue::~KJQueue() {
    Destroy();
    KJQueue* self = this;
    // Clears the application queue only if it is this one; another queue installed meanwhile
    // stays.
    s_application.compare_exchange_strong(self, nullptr);
}

int KJQueue::Init() {
    printf("Message Queue : .....Start ............\n");
    // The alarm must exist before the thread starts, because Dispatch uses m_alarm without a null
    // check.
    m_alarm = std::make_unique<KJAlarm>(*this, m_alarmDuration);
    int err = pthread_create(&m_thread, nullptr, &KJQueue::HandoutMSG, this);
    if (err != 0) {
        fprintf(stderr, "Start Message Queue Error : %s\n", strerror(err));
        // Without a dispatcher nothing would ever run: this is a failed start, not a clean exit.
        exit(1);
    }
    m_started = true;
    return 0;
}

void KJQueue::Push(const _zTMSG& msg) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) {
            KJPayRecords::Drop(msg);
            return;
        }
        // Only the tail is looked at, and the new message may be of any kind: a queue of down,
        // move becomes down, up when up is pushed.
        if (!m_list.empty() && KJWord32(m_list.back().id) == MSG_PEN_MOVE) {
            m_list.pop_back();
        }
        m_list.push_back(msg);
    }
    m_cond.notify_one();
}

bool KJQueue::PopOrStop(_zTMSG& out) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cond.wait(lock, [this] { return m_stopping || !m_list.empty(); });
    // Stopping wins over waiting messages; Destroy disposes of those.
    if (m_stopping) {
        return false;
    }
    m_buffer = m_list.front();
    m_list.pop_front();
    out = m_buffer;
    return true;
}

// Blocks until a message arrives; once the queue is stopping it returns an all-zero message.
_zTMSG KJQueue::Pop() {
    _zTMSG msg{};
    PopOrStop(msg);
    return msg;
}

void KJQueue::Destroy() {
    if (!m_started) {
        return;
    }
    printf("Message Queue : ..... Destroy............\n");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_cond.notify_all();
    // A thread cannot join itself, so when a handler calls Destroy on the dispatcher, the thread
    // is detached and leaves its loop at the next PopOrStop.
    if (!pthread_equal(pthread_self(), m_thread)) {
        pthread_join(m_thread, nullptr);
    } else {
        pthread_detach(m_thread);
    }
    m_started = false;
    // Goes after the join, since until then the dispatcher may still arm the alarm.
    m_alarm.reset();
    // What is left is never handled: the records it carries would be lost.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const _zTMSG& msg : m_list) {
        KJPayRecords::Drop(msg);
    }
    m_list.clear();
}

void KJQueue::SetApplicationQueue(KJQueue* queue) { s_application.store(queue); }

KJQueue* KJQueue::ApplicationQueue() { return s_application.load(); }

void* KJQueue::HandoutMSG(void* queue) {
    KJTextBufferScope text;
    static_cast<KJQueue*>(queue)->Dispatch();
    return nullptr;
}

void KJQueue::Dispatch() {
    _zTMSG msg{};
    while (PopOrStop(msg)) {
        uint32_t id = KJWord32(msg.id);
        if (id < MSG_ID_FIRST || id > MSG_ID_LAST) {
            continue;
        }
        if (id == MSG_QUIT) {
            printf(" Warning : Main Widget.......Quit................\n");
            if (m_handler != nullptr) {
                m_handler->CloseMainWindow();
            }
            // Ends the thread, but Destroy must still run to join it.
            return;
        }
        if (id == MSG_TIMER_START) {
            m_alarm->Arm(KJWord32(msg.p1));
            continue;
        }
        if (m_handler != nullptr) {
            // Taken anew for each message, so other drawing threads get a turn between two
            // messages.
            std::lock_guard<std::mutex> lock(KJScreenLock::Get());
            m_handler->HandleMSG(msg);
        }
    }
}

void PostMSG(const _zTMSG& msg) {
    KJQueue* queue = KJQueue::ApplicationQueue();
    if (queue == nullptr) {
        queue = KJTulVe::GetInst()->GetKJQueue();
    }
    queue->Push(msg);
}

void PostMSG(uint32_t id, uintptr_t p1, intptr_t p2) {
    PostMSG(_zTMSG{id, p1, static_cast<uintptr_t>(p2), 0});
}
