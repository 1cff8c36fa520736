/*
 * Carries requests from the posting threads through the priority queue to a logic handler or the
 * protocol, and paces the worker thread that does so. PostMsg filters a request and copies its
 * text on the caller's thread; on the worker, Run alternates Pause and Turn, and Turn chooses
 * between polling for replies, idling, bringing the link up and TakeRequest. The link state,
 * activity time and busy flag belong to the worker and need no lock, while the queue, the kept
 * texts and m_autoRegPending are shared with posters. A handler factory has to be set before
 * GetInst, and the destructor returns only once Run has reported its end.
 */
#include "net/KJCommTransaction.h"

#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJProcessObject.h"
#include "core/KJProcessReset.h"
#include "core/KJProcessValues.h"
#include "core/KJQueue.h"
#include "core/KJUserInfo.h"
#include "net/KJNetDef.h"
#include "net/KJQueuedText.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

struct IdRange {
    uint32_t first;
    uint32_t last;
};

// DeleteMag stands apart from Common because that request goes to a method of its own with
// unpacked arguments, not to the handler's ProcessMessage.
enum class Taker { Common, Stream, Update, Protocol, DeleteMag };

struct Route {
    IdRange ids;
    Taker taker;
};

// Both ends of a range belong to it, and ProcessMessage stops at the first row that matches, so
// overlapping rows would make the order matter. Neighbouring ids can have different takers: 0x4C05
// and 0x4C07 go to Common, but 0x4C06 goes to Stream.
constexpr Route kRoutes[] = {
    {{0x3089, 0x3089}, Taker::Common},   {{0x308B, 0x308B}, Taker::Common},
    {{0x4001, 0x4002}, Taker::Common},   {{0x4008, 0x4008}, Taker::Common},
    {{0x400A, 0x400C}, Taker::Common},   {{0x400E, 0x4010}, Taker::Common},
    {{0x4012, 0x4012}, Taker::Common},   {{0x4014, 0x4015}, Taker::Common},
    {{0x4017, 0x4019}, Taker::Common},   {{0x401B, 0x401F}, Taker::Common},
    {{0x4C01, 0x4C05}, Taker::Common},   {{0x4C07, 0x4C09}, Taker::Common},
    {{0x4C10, 0x4C14}, Taker::Common},   {{0x4C16, 0x4C16}, Taker::Common},
    {{0x4C18, 0x4C19}, Taker::Common},   {{0x4C20, 0x4C22}, Taker::Common},
    {{0x4C33, 0x4C33}, Taker::Common},   {{0x4C35, 0x4C35}, Taker::Common},
    {{0x4003, 0x4007}, Taker::Stream},   {{0x401A, 0x401A}, Taker::Stream},
    {{0x4022, 0x4022}, Taker::Stream},   {{0x4A80, 0x4A81}, Taker::Stream},
    {{0x4C06, 0x4C06}, Taker::Stream},   {{0x4C30, 0x4C32}, Taker::Stream},
    {{0x4C34, 0x4C34}, Taker::Stream},   {{0x4C36, 0x4C37}, Taker::Stream},
    {{0x400D, 0x400D}, Taker::Update},   {{0x4C15, 0x4C15}, Taker::Update},
    {{0x4A01, 0x4A09}, Taker::Protocol}, {{0x4A10, 0x4A19}, Taker::Protocol},
    {{0x4A20, 0x4A22}, Taker::Protocol}, {{0x4A30, 0x4A37}, Taker::Protocol},
    {{0x4A82, 0x4A82}, Taker::Protocol}, {{REQ_DELETE_MAG, REQ_DELETE_MAG}, Taker::DeleteMag},
};

// The foreground requests: they pause the background download.
constexpr IdRange kForeground[] = {
    {PAYMSG_START, PAYMSG_START}, {PAYMSG_CANCEL, PAYMSG_CANCEL}, {0x4001, 0x4004},
    {0x400A, 0x400B}, {0x400E, 0x400E}, {0x4012, 0x4012}, {0x4014, 0x4015},
    {0x4017, 0x4019}, {0x401B, 0x401F},
};

template <size_t N> bool InRanges(uint32_t id, const IdRange (&ranges)[N]) {
    for (const IdRange& r : ranges) {
        if (id >= r.first && id <= r.last) {
            return true;
        }
    }
    return false;
}

void SleepMs(uint32_t ms) {
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // When a signal cuts the sleep short, nanosleep writes the time left into t, so the loop
    // finishes the pause instead of shortening it. For 50 ms, t starts as 0 s and 50,000,000 ns.
    while (nanosleep(&t, &t) != 0) {
    }
}

uint8_t NetMode() {
    return KJGStatus::GetInst()->GetTulveIni().netMode;
}

bool UpdateArchiveWaits() {
    kjchar path[KJPath::kFullUnits];
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_INSTALL, u"linuxupdate.tar.gz",
                                               path, 0);
    KJFile file;
    return path[0] != 0 && file.open(path, KJFILE_READ) != 0;
}

std::atomic<KJNetHandlerFactory> g_factory{nullptr};
KJProcessObject<KJCommTransaction> g_transaction;

} // namespace

// Ends the process when no factory is set. Reset is registered inside the building step, so later
// calls that find the instance do not register it again.
KJCommTransaction* KJCommTransaction::GetInst() {
    return g_transaction.Get([] {
        KJNetHandlerFactory factory = g_factory.load();
        if (factory == nullptr) {
            fprintf(stderr, "KJCommTransaction : no logic handlers installed\n");
            exit(1);
        }
        auto* made = new KJCommTransaction(factory);
        KJProcessReset::Add(&KJCommTransaction::Reset);
        return made;
    });
}

void KJCommTransaction::Reset() {
    // The delete waits for the worker to stop, so the factory is cleared with no worker left
    // running. Another GetInst then needs a new SetHandlerFactory first.
    delete g_transaction.Take();
    g_factory.store(nullptr);
}

void KJCommTransaction::SetHandlerFactory(KJNetHandlerFactory factory) { g_factory.store(factory); }

// The queue exists before the factory runs, because the factory receives this object and a handler
// may post from its constructor. Only the protocol is mandatory; the other handlers may be null
// and are tested wherever they are used. The thread starts last, since Run uses the handlers and
// the queue without checking that they are ready.
KJCommTransaction::KJCommTransaction(KJNetHandlerFactory factory)
    : m_queue(std::make_unique<KJCommMsgQueue>()) {
    if (UpdateArchiveWaits()) {
        KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) { ini.updatePending = 1; });
    }
    m_handlers = factory(this);
    if (m_handlers.protocol == nullptr) {
        fprintf(stderr, "KJCommTransaction : protocol missing\n");
        exit(1);
    }
    if (m_handlers.stream && m_handlers.common) {
        m_handlers.stream->PutCommonLogicHandlerPointer(m_handlers.common.get());
    }
    m_handlers.protocol->SetThreadTranslatePointer(this);
    if (m_thread.Start(&KJCommTransaction::TransactionThreadFunc, this) == 0) {
        exit(1);
    }
}

KJCommTransaction::~KJCommTransaction() {
    // The flag has to be set before the wake: a worker woken first could still read false and go
    // back to waiting on the empty queue. Once m_stopped is seen, nothing else takes from the
    // queue, so the rest can be dropped here.
    m_stop.store(true);
    m_queue->Wake();
    {
        std::unique_lock<std::mutex> lock(m_stopMutex);
        m_stopCond.wait(lock, [this] { return m_stopped; });
    }
    DropQueued();
}

// Keeps at most 255 characters, so a text of 300 loses its last 45. Set nodes do not move when
// others are added, which keeps the returned pointer valid, and equal texts get the same pointer.
uintptr_t KJCommTransaction::KeepText(uintptr_t text) {
    if (text == 0) {
        return 0;
    }
    const char* s = reinterpret_cast<const char*>(text);
    std::lock_guard<std::mutex> lock(m_textsMutex);
    return reinterpret_cast<uintptr_t>(m_texts.emplace(s, strnlen(s, 255)).first->c_str());
}

uint32_t KJCommTransaction::PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) {
    if (id == REQ_XML_FILE || id == REQ_FEED_FILE) {
        p1 = KeepText(p1);
    }
    const _zTMSG msg{id, p1, static_cast<uintptr_t>(p2), priority};
    // Noted before the checks below, so an automatic registration refused here, for instance in
    // offline mode, is still posted by BringLinkUp once a connection succeeds.
    if (id == REQ_ACCOUNT && KJWord32(p1) == LOGINKIND_AUTO) {
        m_autoRegPending.store(1);
    }
    uint32_t local = m_handlers.common ? m_handlers.common->IsAvailMsg(msg) : 1;
    // A deletion is queued whatever follows, and only once: a second push could find the first
    // already taken and carry out (and free) the same request twice.
    const bool deletion = id == REQ_DELETE_MAG;
    // For other requests kPushFull is only a filler: the test further down then calls Queue itself
    // and does not read this value.
    const int deletionPushed = deletion ? Queue(msg) : KJCommMsgQueue::kPushFull;
    // PRIO_ALWAYS skips both the network mode and a local result of 0. A deletion refused here
    // returns 0 although it is already in the queue.
    if (priority != PRIO_ALWAYS) {
        uint8_t mode = NetMode();
        if (mode == NETMODE_OFFLINE || local == 0 || mode == NETMODE_LOGIN_FAILED) {
            return 0;
        }
    }
    // Only a full queue counts as failure. A push that was neither stored nor refused as full
    // still reports success, and a local result of 2 is passed on so that the caller can tell it
    // from 1.
    if ((deletion ? deletionPushed : Queue(msg)) == KJCommMsgQueue::kPushFull) {
        return 0;
    }
    return local == 2 ? 2 : 1;
}

// The copy is made before the push because the worker may take the message as soon as it is
// stored. From then on the queue's taker has to release it, as TakeRequest and DropQueued do.
int KJCommTransaction::Queue(const _zTMSG& msg) {
    const _zTMSG owned = KJQueuedText::Own(msg);
    int pushed = m_queue->PushInBack(owned);
    if (pushed != KJCommMsgQueue::kPushStored) {
        KJQueuedText::Release(owned);
    }
    return pushed;
}

void KJCommTransaction::DropQueued() {
    while (m_queue->GetCount() != 0) {
        _zTMSG msg{};
        m_queue->Pop(msg);
        KJQueuedText::Release(msg);
    }
}

uint32_t KJCommTransaction::PostMessageToUI(uint32_t id, uintptr_t p1, intptr_t p2) {
    PostMSG(id, p1, p2);
    return 1;
}

uint32_t KJCommTransaction::GetMessageSize() { return m_queue->GetCount(); }

void KJCommTransaction::TryWaitForNewMessage() { m_queue->TryWait(); }

uint32_t KJCommTransaction::GetMsg(_zTMSG& msg) {
    m_queue->Pop(msg);
    return 1;
}

uint32_t KJCommTransaction::Hand(IHandler* handler, _zTMSG* msg) {
    if (handler == nullptr) {
        printf("KJCommTransaction : no handler in this build for 0x%x\n", KJWord32(msg->id));
        return 0;
    }
    return handler->ProcessMessage(msg);
}

uint32_t KJCommTransaction::ProcessMessage(_zTMSG* msg) {
    uint32_t id = KJWord32(msg->id);
    for (const Route& route : kRoutes) {
        if (id < route.ids.first || id > route.ids.last) {
            continue;
        }
        switch (route.taker) {
        case Taker::Common:
            return Hand(m_handlers.common.get(), msg);
        case Taker::Stream:
            return Hand(m_handlers.stream.get(), msg);
        case Taker::Update:
            return Hand(m_handlers.update.get(), msg);
        // Called without the null test in Hand, since the constructor ends the process when there
        // is no protocol.
        case Taker::Protocol:
            return m_handlers.protocol->ProcessMessage(msg);
        case Taker::DeleteMag:
            if (m_handlers.common) {
                m_handlers.common->DeleteMag(KJWord32(msg->p1),
                                             reinterpret_cast<const kjchar*>(msg->p2));
            }
            // A deletion has no result to hand back, so 0 here does not mean that it failed.
            return 0;
        }
    }
    return 0;
}

uint32_t KJCommTransaction::CheckIfAnyNetworkData() {
    return m_handlers.protocol->CheckIfAnyNetworkData();
}

void KJCommTransaction::ActiveSessionKey() {
    if (m_handlers.common) {
        m_handlers.common->ActiveSessionKey();
    }
}

uint32_t KJCommTransaction::UpdateMagList(uint32_t answerId, uint32_t p1, uint32_t p2) {
    return m_handlers.common ? m_handlers.common->UpdateMagList(answerId, p1, p2) : 0;
}

uint32_t KJCommTransaction::Url2Path(const char* url, kjchar* path, uint8_t create) {
    return m_handlers.common ? m_handlers.common->Url2Path(url, path, create) : 0;
}

uint32_t KJCommTransaction::CreateXMLFile(const char* name, const uint8_t* data, uint32_t length,
                                          uint8_t kind) {
    return m_handlers.common ? m_handlers.common->CreateXMLFile(name, data, length, kind) : 0;
}

uint32_t KJCommTransaction::ModifyUserInfo(const char* mobile, const char* password,
                                           const kjchar* nick) {
    return m_handlers.common ? m_handlers.common->ModifyUserInfo(mobile, password, nick) : 0;
}

uint32_t KJCommTransaction::SetNominateFriendData(const kjchar* name, uint8_t count,
                                                  const char* number) {
    return m_handlers.common ? m_handlers.common->SetNominateFriendData(name, count, number) : 0;
}

bool KJCommTransaction::GetMagFee(uint32_t magId, _MAG_FEE_INFO* fee) {
    return m_handlers.common ? m_handlers.common->GetMagFee(magId, fee) : false;
}

// Pushes straight into the queue instead of through PostMsg, so the network mode and the local
// check cannot refuse the tick. It carries no text, so there is nothing to copy or release.
void KJCommTransaction::GetLoadMission() {
    // A tick still waiting is not queued twice; the clock never waits for the worker.
    m_queue->PushInBack(_zTMSG{REQ_LOAD_MISSION, 0, 0, PRIO_FIRST});
}

// Only sets the pause; this class does not lift it. The list is separate from the routes: 0x4003
// is taken by the stream handler itself and still counts as foreground.
void KJCommTransaction::PauseLoadMission(const _zTMSG& msg) {
    if (m_handlers.stream && InRanges(KJWord32(msg.id), kForeground)) {
        m_handlers.stream->SetBackgroundPause(1);
    }
}

void KJCommTransaction::TransactionThreadFunc(void* self) {
    static_cast<KJCommTransaction*>(self)->Run();
}

void KJCommTransaction::Run() {
    while (!m_stop.load()) {
        Pause();
        if (m_stop.load()) {
            break;
        }
        Turn();
    }
    // Notifying under the lock keeps the destructor from passing its wait, and destroying the
    // condition variable, while notify_all is still using it.
    std::lock_guard<std::mutex> lock(m_stopMutex);
    m_stopped = true;
    m_stopCond.notify_all();
}

void KJCommTransaction::Pause() {
    // A turn that will only poll starts as soon as a reply can be read; one that takes a request
    // keeps its whole pause.
    const auto start = std::chrono::steady_clock::now();
    if (GetMessageSize() != 0 || m_handlers.protocol->IsWaitingForResp() == 0 ||
        !m_handlers.protocol->WaitForNetworkData(kTurnSleepMs)) {
        SleepMs(kTurnSleepMs);
        return;
    }
    if (GetMessageSize() == 0) {
        return;
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // A request that arrived during the wait gets only the rest of its pause: after 20 ms, 30
    // more. The test also guards the unsigned subtraction, which would wrap to a huge sleep if the
    // wait had taken 60 ms.
    if (waited.count() < kTurnSleepMs) {
        SleepMs(kTurnSleepMs - static_cast<uint32_t>(waited.count()));
    }
}

// Replies are polled here only while the queue is empty; with requests waiting, TakeRequest does
// the polling. One turn takes one request at most.
void KJCommTransaction::Turn() {
    if (GetMessageSize() == 0) {
        if (m_handlers.protocol->IsWaitingForResp() != 0) {
            if (CheckIfAnyNetworkData() == 0) {
                SleepMs(kTurnSleepMs);
            }
            return;
        }
        GoIdle();
        return;
    }
    _zTMSG head{};
    // The head is only looked at, so the request stays queued while the link comes up and is taken
    // in a later turn. A clock tick at the head goes ahead without a link, so periodic work alone
    // does not open a connection through this path.
    if (m_linkState == LINKSTATE_DOWN &&
        (m_queue->GetQueueHeadMsg(head) == 0 || KJWord32(head.id) != REQ_LOAD_MISSION)) {
        BringLinkUp();
        return;
    }
    TakeRequest();
}

void KJCommTransaction::GoIdle() {
    // The flag starts true, so the first idle spell saves too. Clock ticks do not set it, or each
    // tick would cause another save.
    if (m_busySinceIdle) {
        KJGStatus::GetInst()->WriteTulveIni();
        m_handlers.protocol->ClearAllWaitMsg();
        m_busySinceIdle = false;
    }
    TryWaitForNewMessage();
}

void KJCommTransaction::BringLinkUp() {
    int32_t status = 0;
    // A status of 0 or 16 counts as connected, provided the call itself returned nonzero. Anything
    // else empties the queue and leaves the link down, so the next request that is not a tick
    // tries again.
    if (GPRSConnect(&status) == 0 || (status != 0 && status != 16)) {
        DropQueued();
        PostMessageToUI(ANS_NET_DOWN, static_cast<uint32_t>(status), 0);
        SleepMs(kTurnSleepMs);
        return;
    }
    PostMessageToUI(ANS_NET_UP, static_cast<uint32_t>(status), 0);
    // The flag is cleared after the post because PostMsg sets it again for this very request. In
    // the other order it would stay set and every later connection would register once more.
    if (m_autoRegPending.load() != 0) {
        PostMsg(REQ_ACCOUNT, LOGINKIND_AUTO, 0, PRIO_NORMAL);
        m_autoRegPending.store(0);
    }
    m_linkState = LINKSTATE_UP;
}

void KJCommTransaction::TakeRequest() {
    _zTMSG msg{};
    GetMsg(msg);
    uint32_t id = KJWord32(msg.id);
    // Leaves before the busy flag and the activity time are touched, so the clock's own ticks
    // neither cause an idle save nor put off the background loops.
    if (id == REQ_LOAD_MISSION) {
        RunLoadMission();
        CheckIfAnyNetworkData();
        return;
    }
    m_busySinceIdle = true;
    PauseLoadMission(msg);
    switch (id) {
    case REQ_NET_CANCEL:
        PostMessageToUI(ANS_NET_CANCELLED, 0, 0);
        DropQueued();
        // Makes the next request that is not a tick go through BringLinkUp again.
        m_linkState = LINKSTATE_DOWN;
        break;
    case REQ_NET_RETRY:
        PostMessageToUI(ANS_NET_RETRY_OK, 0, 0);
        PostMessageToUI(ANS_NET_UP, 0, 0);
        break;
    case REQ_CLEAR_QUEUE:
        DropQueued();
        PostMessageToUI(ANS_QUEUE_CLEARED, 0, 0);
        break;
    default:
        ProcessMessage(&msg);
        break;
    }
    // Comes after the switch because the handlers read the text through msg. Requests answered
    // here without a handler pass through it too.
    KJQueuedText::Release(msg);
    // These two requests do not restart the quiet period that RunLoadMission waits for.
    if (id != REQ_WAKE && id != PREQ_SET_HOT_PAGE) {
        m_lastActivity = KJFile::GetTime();
    }
    // With requests always waiting, Turn would not reach its own poll, so replies are also
    // collected after each request.
    CheckIfAnyNetworkData();
}

void KJCommTransaction::RunLoadMission() {
    uint32_t now = KJFile::GetTime();
    // Runs before the waiting test so that the test sees the state left after timeouts were
    // examined.
    m_handlers.protocol->AnalyseWaitTimeOut();
    if (m_handlers.protocol->IsWaitingForResp() != 0) {
        return;
    }
    // Exactly 120000 ms is still too early: with the last activity at 10000, a tick at 130000
    // returns and one at 135000 goes on. The unsigned difference stays right when the 32-bit time
    // wraps. A nonzero GetDownNow skips the quiet period.
    if (GetDownNow() == 0 && now - m_lastActivity <= kIdleForLoopsMs) {
        return;
    }
    if (!m_handlers.common) {
        return;
    }
    m_handlers.common->LoopUpdate();
    m_handlers.common->LoopLoadMag();
    m_handlers.common->LoopActRec();
}
