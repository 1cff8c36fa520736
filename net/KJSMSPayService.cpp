/*
 * Runs one SMS payment at a time as a small state machine. DoPayStart queues the request for the
 * configuration; DoGetConfig splits the answer into fields and sends field 0. OnRecvSMSMsg then
 * compares the reply with field 1 and, for a monthly order, sends field 2 and waits for a match
 * with field 3. An end found in a reply or a failed send posts PAYMSG_END and sets m_ending, which
 * holds off further events until the state is cleared. The order, configuration, fields and timer
 * are shared between threads under m_lock.
 */
#include "net/KJSMSPayService.h"

#include "core/KJClock.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJUserInfo.h"
#include "net/IThreadTranslate.h"
#include "net/KJCommTransaction.h"
#include "net/KJNetDef.h"
#include "net/KJSMSClient.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

namespace {
// Takes the array by reference so that N limits the scan: a field filled to its last character
// needs no terminator.
template <size_t N>
std::u16string Bounded(const kjchar (&text)[N]) {
    size_t n = 0;
    while (n < N && text[n] != 0) {
        ++n;
    }
    return std::u16string(text, n);
}

std::u16string Decimal(uint32_t value) {
    std::u16string out;
    for (char c : std::to_string(value)) {
        out.push_back(static_cast<kjchar>(c));
    }
    return out;
}

void PostError(uint32_t code) { PostMSG(ANS_ERROR, code, PAYMSG_START); }

// The 0 for other operations is also what KnownOperation tests, so each busy code must be
// non-zero.
uint32_t BusyCode(uint8_t operation) {
    switch (operation) {
    case PAYOP_SMS_MONTHLY:
        return PAYERR_BUSY_MONTHLY;
    case PAYOP_SMS_TOPUP:
        return PAYERR_BUSY_TOPUP;
    case PAYOP_SMS_MONTHLY_CANCEL:
        return PAYERR_BUSY_CANCEL;
    default:
        return 0;
    }
}

bool KnownOperation(uint8_t operation) { return BusyCode(operation) != 0; }
} // namespace

KJSMSPayService::KJSMSPayService(KJSMSClient* client, IThreadTranslate* net)
    : m_client(client), m_net(net) {
    m_lock.CreateCriSection();
}

// Clear calls the client, so the client must outlive this object.
KJSMSPayService::~KJSMSPayService() { Clear(); }

IThreadTranslate* KJSMSPayService::Net() {
    // Looked up on use instead of in the constructor, so making the service does not create the
    // transaction object.
    return m_net != nullptr ? m_net : KJCommTransaction::GetInst();
}

uint8_t KJSMSPayService::State() {
    KJCriLock lock(m_lock);
    return m_state;
}

void KJSMSPayService::SetTimer(uint8_t step, uint32_t limit) {
    KJCriLock lock(m_lock);
    SetTimerLocked(step, limit);
}

void KJSMSPayService::SetTimerLocked(uint8_t step, uint32_t limit) {
    // The step is stored with the limit so that OnTimer can tell whether the timer still belongs
    // to the current state.
    m_timerStep = step;
    m_timerLimit = limit;
    m_timerStart = KJClock::NowMs();
}

void KJSMSPayService::DoPayStart(KJPayOrder order) {
    KJCriLock lock(m_lock);
    if (m_state != PAYSTATE_IDLE) {
        // The code follows the payment already running, not the new order, which is dropped.
        if (m_order != nullptr && BusyCode(m_order->operation) != 0) {
            PostError(BusyCode(m_order->operation));
        }
        return;
    }
    if (order == nullptr) {
        return;
    }
    // Kept because later steps choose their path by the order's operation, while the argument is
    // freed on return.
    m_order = std::make_unique<_USER_PAYMENT>(*order);
    // The queued request keeps a copy of the order.
    uint32_t queued = Net()->PostMsg(PREQ_GET_PAYMENT_INFO, 0,
                                     reinterpret_cast<intptr_t>(order.get()), PRIO_SESSION);
    // Back to idle before the error is posted, so a new payment can start.
    if (queued == 0) {
        ClearLocked();
        PostError(NETERR_SEND_FAILED);
        return;
    }
    // Set after the request is queued, yet a fast answer cannot miss it: DoGetConfig waits for the
    // lock held here.
    m_state = PAYSTATE_CONFIG;
    SetTimerLocked(PAYSTATE_CONFIG, kStepLimitMs);
}

void KJSMSPayService::DoGetConfig(KJPayConfig config) {
    bool unregister = false;
    {
        KJCriLock lock(m_lock);
        // A configuration that comes after a cancel, or twice, is dropped and freed with the
        // argument.
        if (m_state != PAYSTATE_CONFIG) {
            return;
        }
        if (config == nullptr) {
            ClearLocked();
            unregister = true;
        } else if (Bounded(config->serviceNumber) == u"0") {
            // A service number of "0" means that there is none to send to.
            ClearLocked();
            PostError(PAYERR_NO_SERVICE_NUMBER);
            unregister = true;
        } else if (ParseCfgLocked(std::move(config)) == 0) {
            ClearLocked();
            PostError(PAYERR_BAD_CONFIG);
            unregister = true;
        } else if (!KnownOperation(m_order->operation)) {
            m_state = PAYSTATE_SENT;
            SetTimerLocked(PAYSTATE_SENT, kStepLimitMs);
        } else if (m_client->RegisterEvent(this, KJSMS_EVENT_SMS_ARRIVED) != 0 &&
                   SendFromField(0)) {
            // Registration comes before sending, so a quick reply already has a listener; it then
            // waits for the lock and finds this state set.
            m_state = PAYSTATE_SENT;
            SetTimerLocked(PAYSTATE_SENT, kStepLimitMs);
        } else {
            // Also reached when registration worked and sending failed, which is why the session
            // is closed below.
            ClearLocked();
            PostError(PAYERR_SMS_FAILED);
            unregister = true;
        }
    }
    // Outside the lock: closing the SMS session waits for its thread, which may be waiting for
    // the lock with an answer.
    if (unregister) {
        m_client->UnRegister(this);
    }
}

void KJSMSPayService::Clear() {
    // Called before the lock is taken, for the same reason as in DoGetConfig: the SMS thread may
    // need the lock to finish.
    m_client->UnRegister(this);
    KJCriLock lock(m_lock);
    ClearLocked();
}

void KJSMSPayService::ClearLocked() {
    // The fields are bare pointers into the configuration's text, so they must go whenever the
    // record does.
    m_fields.clear();
    m_order.reset();
    m_config.reset();
    m_state = PAYSTATE_IDLE;
    m_ending = false;
    // Step 0 equals the idle state, so no running step matches it and OnTimer stays quiet.
    m_timerStep = 0;
}

void KJSMSPayService::OnTimer() {
    KJCriLock lock(m_lock);
    // The limit itself still counts as waiting: with 600000 ms, an elapsed 600000 returns and
    // 600001 times out. A timer left from another step is ignored.
    if (m_state == PAYSTATE_IDLE || m_ending || m_state != m_timerStep ||
        KJClock::NowMs() - m_timerStart <= static_cast<int64_t>(m_timerLimit)) {
        return;
    }
    // Once per step: the cancel posted here ends the payment.
    m_timerStep = 0;
    PostError(PAYERR_TIMEOUT);
    PostMSG(PAYMSG_CANCEL, 0, 0);
}

int KJSMSPayService::ParseCfg(_USER_PAYMENT_ACK* config) {
    KJCriLock lock(m_lock);
    // Without giving up the kept pointer first, two owners would hold one record and delete it
    // twice.
    if (m_config.get() == config) {
        // Already ours: parsed again in place.
        m_config.release();
    }
    return ParseCfgLocked(KJPayConfig(config));
}

int KJSMSPayService::ParseCfgLocked(KJPayConfig config) {
    // Cleared first, since the old fields point into the record that the next line frees.
    m_fields.clear();
    m_config = std::move(config);
    kjchar* text = m_config != nullptr ? m_config->config : nullptr;
    if (text == nullptr) {
        return 0;
    }
    m_fields.push_back({text, {}});
    // Separators are overwritten with zeros, so each piece becomes a string of its own.
    // "PAY;OK:NO,BAD;Y" gives the fields "PAY", "OK" with the alternative "NO,BAD", and "Y";
    // commas stay for StringMatch. The loop steps past each zero it writes and stops at the text's
    // own terminator.
    for (kjchar* p = text; *p != 0; ++p) {
        if (*p == u';') {
            *p = 0;
            m_fields.push_back({p + 1, {}});
        } else if (*p == u':') {
            *p = 0;
            m_fields.back().alternatives.push_back(p + 1);
        }
    }
    // Without a message template there is nothing to send.
    return m_fields[0].text[0] != 0 ? 1 : 0;
}

size_t KJSMSPayService::FieldCount() {
    KJCriLock lock(m_lock);
    return m_fields.size();
}

// The pointer leads into the kept configuration and is valid only until that is replaced or
// cleared.
const kjchar* KJSMSPayService::FieldText(size_t i, size_t alt) {
    KJCriLock lock(m_lock);
    return FieldTextLocked(i, alt);
}

const kjchar* KJSMSPayService::FieldTextLocked(size_t i, size_t alt) const {
    if (i >= m_fields.size()) {
        return nullptr;
    }
    const Field& f = m_fields[i];
    if (alt == 0) {
        return f.text;
    }
    // Alternatives are numbered from 1 here but stored from 0, so alt 1 is alternatives[0].
    return alt <= f.alternatives.size() ? f.alternatives[alt - 1] : nullptr;
}

int KJSMSPayService::StringMatch(const kjchar* text, const kjchar* pattern) {
    if (text == nullptr || pattern == nullptr || pattern[0] == 0) {
        return 0;
    }
    // For the pattern "ok,paid", the text "ok: 5 paid" matches, with the parts at 0 and 6. "paid
    // ok" does not: "ok" is found at 5 and no "paid" follows.
    std::u16string answer(text);
    std::u16string parts(pattern);
    size_t from = 0;
    size_t start = 0;
    bool any = false;
    while (start <= parts.size()) {
        size_t comma = parts.find(u',', start);
        size_t end = comma == std::u16string::npos ? parts.size() : comma;
        std::u16string part = parts.substr(start, end - start);
        // One part of 11 characters or more fails the whole pattern, even if earlier parts were
        // found.
        if (part.size() > kMaxPatternPart) {
            return 0;
        }
        if (!part.empty()) {
            size_t at = answer.find(part, from);
            if (at == std::u16string::npos) {
                return 0;
            }
            // The next search starts where this part begins, not after it, so parts may overlap:
            // "ab,b" matches "ab".
            from = at;
            any = true;
        }
        start = end + 1;
    }
    // A pattern of commas alone has no real part and must not match every answer.
    return any ? 1 : 0;
}

int KJSMSPayService::StringReplace(const kjchar* pattern, kjchar** out) {
    KJCriLock lock(m_lock);
    return StringReplaceLocked(pattern, out);
}

int KJSMSPayService::StringReplaceLocked(const kjchar* pattern, kjchar** out) const {
    if (m_config == nullptr || pattern == nullptr || out == nullptr) {
        return 0;
    }
    const std::u16string number = Decimal(m_config->value);
    const std::u16string step = Bounded(m_config->stepText);
    std::u16string text(pattern);
    std::u16string result;
    for (size_t i = 0; i < text.size();) {
        // With the value 12, "A$MNO" becomes "A12". The pass runs once over the template, so a
        // marker inside inserted text is not replaced again. Near the end compare sees fewer than
        // four characters and simply does not match.
        if (text.compare(i, 4, u"$MNO") == 0) {
            result += number;
            i += 4;
        } else if (text.compare(i, 4, u"$STP") == 0) {
            result += step;
            i += 4;
        } else {
            result.push_back(text[i++]);
        }
    }
    // Out of memory is reported as 0 with *out untouched, not as an exception.
    kjchar* made = new (std::nothrow) kjchar[result.size() + 1];
    if (made == nullptr) {
        return 0;
    }
    result.copy(made, result.size());
    made[result.size()] = 0;
    *out = made;
    return 1;
}

bool KJSMSPayService::SendFromField(size_t i) {
    const kjchar* pattern = FieldTextLocked(i, 0);
    kjchar* text = nullptr;
    if (pattern == nullptr || StringReplaceLocked(pattern, &text) == 0) {
        return false;
    }
    std::u16string number = Bounded(m_config->serviceNumber);
    int sent = m_client->SendSMS(number.c_str(), text);
    // Freed whether or not the send worked, so SendSMS must not keep the pointer.
    delete[] text;
    return sent != 0;
}

int KJSMSPayService::MatchField(size_t i, const kjchar* answer) const {
    // The main text is tried first and the first hit wins. With "OK:NO:BAD", the answer "BAD"
    // gives 3; alternatives that do not exist are skipped.
    for (size_t alt = 0; alt < 3; ++alt) {
        const kjchar* pattern = FieldTextLocked(i, alt);
        if (pattern != nullptr && StringMatch(answer, pattern) != 0) {
            return static_cast<int>(alt) + 1;
        }
    }
    return 0;
}

bool KJSMSPayService::FromServiceNumber(const kjchar* number) const {
    // The texts must be equal character for character, so the same number written with a prefix is
    // refused. Needs a kept configuration, which the caller checks.
    return number != nullptr && Bounded(m_config->serviceNumber) == std::u16string(number);
}

void KJSMSPayService::Succeed() {
    uint8_t operation = m_order->operation;
    if (KnownOperation(operation)) {
        Net()->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL);
        PostMSG(ANS_PAY_DONE, operation, 0);
    }
    // Posted for any operation, while the balance request and the done message go out only for the
    // three SMS ones.
    PostMSG(PAYMSG_END, 0, 0);
    m_ending = true;
}

void KJSMSPayService::Fail(uint32_t code) {
    PostMSG(PAYMSG_END, 0, 0);
    PostError(code);
    // The state stays as it is; this flag alone keeps later answers and the timer from ending the
    // payment twice.
    m_ending = true;
}

void KJSMSPayService::Refuse(int which, bool checkAccount) {
    // MatchField returns 2 for the first alternative and 3 for the second, so what passes this
    // test is the second refusal.
    if (which == 2) {
        Fail(PAYERR_REFUSED_1);
        return;
    }
    // Only a monthly order refused at its first reply, from a user without an SMS subscription, is
    // reported as a missing account.
    bool noSubscription = checkAccount && m_order->operation == PAYOP_SMS_MONTHLY &&
                          KJUserInfo::GetInst()->GetUserAccount().smsSubscribed == 0;
    Fail(noSubscription ? PAYERR_NO_ACCOUNT : PAYERR_REFUSED_2);
}

void KJSMSPayService::OnRecvSMSMsg(_KJSMSMsg* msg) {
    KJCriLock lock(m_lock);
    if (msg == nullptr || m_ending || m_config == nullptr || m_order == nullptr ||
        m_fields.empty()) {
        return;
    }
    // Only the operator's own answer counts; anything else could make us confirm to anyone.
    if (!FromServiceNumber(msg->number)) {
        printf("KJSMSPayService: answer from another number ignored\n");
        return;
    }
    if (m_state == PAYSTATE_SENT) {
        int match = MatchField(1, msg->body);
        // A monthly order needs a second message and a second reply; the other operations are
        // finished by the first match.
        if (match == 1 && m_order->operation == PAYOP_SMS_MONTHLY) {
            if (SendFromField(2)) {
                m_state = PAYSTATE_CONFIRM;
                SetTimerLocked(PAYSTATE_CONFIRM, kStepLimitMs);
            } else {
                Fail(PAYERR_SMS_FAILED);
            }
        } else if (match == 1) {
            Succeed();
        } else if (match > 1) {
            // An answer that matches nothing changes neither state nor timer, so the wait goes on
            // with the time that is left.
            Refuse(match, true);
        }
    } else if (m_state == PAYSTATE_CONFIRM) {
        int match = MatchField(3, msg->body);
        if (match == 1) {
            Succeed();
        } else if (match > 1) {
            // The account is not checked here, as the first reply was already accepted.
            Refuse(match, false);
        }
    }
}

void KJSMSPayService::OnSendFailed() {
    KJCriLock lock(m_lock);
    // Counts only while a reply is awaited; in the other states, or once the end is posted, there
    // is no send to fail.
    if (m_ending || (m_state != PAYSTATE_SENT && m_state != PAYSTATE_CONFIRM)) {
        return;
    }
    Fail(PAYERR_SMS_FAILED);
}
