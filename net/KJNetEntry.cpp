/*
 * Passes the core runtime's network calls on to two singletons: the transaction object for queued
 * work and load control, the protocol for account data, heartbeats and lookups. Calls to the
 * transaction object go through Transaction(), which sets the handler factory before it asks for
 * the instance, so whichever call comes first finds the factory in place. The factory prepares the
 * protocol and builds the three logic handlers around it. The object itself holds no data; where a
 * callee fills a record or hands over a buffer, the method here turns it into plain output values.
 */
#include "net/KJNetEntry.h"

#include "core/KJTulVe.h"
#include "net/CCommonLogicHandler.h"
#include "net/CStreamLogicHandler.h"
#include "net/CUpdateLogicHandler.h"
#include "net/KJCommProtocol.h"
#include "net/KJCommTransaction.h"
#include "net/KJMediaLookup.h"
#include "net/KJMoneyPackets.h"

#include <memory>

namespace {
// The reader's handlers and its protocol.
KJNetHandlers ReaderHandlers(IThreadTranslate* translate) {
    // The user list and the media lookup are set before the stream handler is made, because that
    // handler is given this same protocol.
    KJCommProtocol* protocol = KJCommProtocol::GetInst();
    protocol->SetUserList(KJTulVe::GetInst()->GetUserList());
    protocol->Links().SetMediaLookup(&KJMediaLookup::Find);
    KJNetHandlers handlers;
    handlers.common = std::make_unique<CCommonLogicHandler>(translate);
    handlers.stream = std::make_unique<CStreamLogicHandler>(translate, protocol);
    handlers.update = std::make_unique<CUpdateLogicHandler>(translate);
    handlers.protocol = protocol;
    return handlers;
}
} // namespace

KJNetEntry* KJNetEntry::GetInst() {
    // Built on the first call; the language guarantees that threads arriving together still
    // construct it once.
    static KJNetEntry entry;
    return &entry;
}

// The same factory is set on every call, since any of them may be the one that creates the
// transaction object.
KJCommTransaction* KJNetEntry::Transaction() {
    // The first use builds the handlers and starts the network worker.
    KJCommTransaction::SetHandlerFactory(&ReaderHandlers);
    return KJCommTransaction::GetInst();
}

// The returned pointer is dropped: the call is made for what the first use sets going.
void KJNetEntry::StartTransaction() { Transaction(); }

void KJNetEntry::SetUserData(uint8_t kind, uint32_t userId, const char* password,
                             const char* mobile) {
    // The account request goes out through the transaction object, so it must exist first.
    Transaction();
    KJCommProtocol::GetInst()->SetUserData(kind, userId, password, mobile);
}

void KJNetEntry::ActiveSessionKey() { Transaction()->ActiveSessionKey(); }

void KJNetEntry::GetLoadMission() { Transaction()->GetLoadMission(); }

// Bypasses Transaction(), so a heartbeat does not install the handler factory.
void KJNetEntry::HeartbeatConnectPro() { KJCommProtocol::GetInst()->HeartbeatConnectPro(); }

void KJNetEntry::SetMagLoaded(uint32_t id, uint8_t flag) { Transaction()->SetMagLoaded(id, flag); }

// Both words are as wide as a pointer because some requests carry the address of a text or record
// in one of them.
uint32_t KJNetEntry::PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) {
    return Transaction()->PostMsg(id, p1, p2, priority);
}

void KJNetEntry::SetUrlClassID(const char* classId) {
    KJCommProtocol::GetInst()->SetUrlClassID(classId);
}

uint32_t KJNetEntry::UpdateMagList(uint32_t answerId, uint32_t p1, uint32_t p2) {
    return Transaction()->UpdateMagList(answerId, p1, p2);
}

bool KJNetEntry::GetMagFee(uint32_t magId, uint32_t& fee) {
    // Zeroed first, and copied out only after a successful lookup, so on false the caller's fee
    // keeps its old value.
    _MAG_FEE_INFO record{};
    if (!Transaction()->GetMagFee(magId, &record)) {
        return false;
    }
    fee = record.fee;
    return true;
}

bool KJNetEntry::GetMagCharge(uint32_t magId, uint32_t& charge, uint32_t& fee) {
    _MAG_FEE_INFO record{};
    if (!Transaction()->GetMagFee(magId, &record)) {
        return false;
    }
    // Both values come from one lookup, so they belong to the same record; the charge is its
    // word4.
    charge = record.word4;
    fee = record.fee;
    return true;
}

uint32_t KJNetEntry::GetBuyState(uint32_t magId) {
    return KJCommProtocol::GetInst()->GetBuyState(magId);
}

void KJNetEntry::AddMagToLoadingList(uint32_t issue, uint8_t kind) {
    Transaction()->AddMagToLoadingList(issue, kind);
}

bool KJNetEntry::GetCoverFromMag(uint32_t issue, std::vector<uint8_t>& bytes) {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    // A zero result and a null buffer both count as no cover, and bytes is then left as it was.
    if (KJCommProtocol::GetInst()->GetCoverFromMag(issue, data, length) == 0 || data == nullptr) {
        return false;
    }
    // Takes over the new[] buffer before the copy, so it is freed even if assign throws.
    std::unique_ptr<uint8_t[]> owned(data);
    // Replaces whatever bytes held; a length of 0 leaves it empty and still returns true.
    bytes.assign(data, data + length);
    return true;
}

void KJNetEntry::StopStreamLoad() { Transaction()->StopStreamLoad(); }

void KJNetEntry::StartLoadMission(uint32_t id, uint8_t on) {
    Transaction()->StartLoadMission(id, on);
}

void KJNetEntry::SwapUp(int32_t index) { Transaction()->SwapUp(index); }

void KJNetEntry::SwapDown(int32_t index) { Transaction()->SwapDown(index); }

void KJNetEntry::DelLoadMission(uint32_t id) { Transaction()->DelLoadMission(id); }

uint32_t KJNetEntry::ModifyUserInfo(const char* mobile, const char* password, const kjchar* nick) {
    return Transaction()->ModifyUserInfo(mobile, password, nick);
}

uint32_t KJNetEntry::SetNominateFriendData(const kjchar* name, uint8_t count,
                                           const char* number) {
    return Transaction()->SetNominateFriendData(name, count, number);
}

void KJNetEntry::SetPagePriority(uint16_t index) { Transaction()->SetPagePriority(index); }

void KJNetEntry::SetList2File(KJCommList* list, uint8_t kind) {
    Transaction()->SetList2File(list, kind);
}

// No size travels with out, so the caller must provide room for the whole name and its terminator.
int KJNetEntry::GetMagFullName(uint32_t id, kjchar* out) {
    return KJCommProtocol::GetInst()->GetMagFullName(id, out);
}

int KJNetEntry::GetMagName(uint32_t id, uint8_t lists, kjchar* out) {
    return KJCommProtocol::GetInst()->GetMagName(id, lists, out);
}
