// The SMS payment dialogue: asks the network side for the payment configuration, sends the SMS
// its template makes to the service number, and waits up to ten minutes for each answer (and for
// the configuration) before it gives up. Made by the composition root with the registered SMS
// client; lives for the process. The payment messages arrive on the dispatcher, the clock tick on
// the GUI thread and the answers on the SMS session's thread; one lock guards all state.
#pragma once

#include "core/IPayService.h"
#include "core/KJCriSection.h"
#include "net/KJSMSService.h"

#include <cstdint>
#include <vector>

class IThreadTranslate;
class KJSMSClient;

enum : uint8_t { PAYSTATE_IDLE = 0, PAYSTATE_CONFIG = 1, PAYSTATE_SENT = 2, PAYSTATE_CONFIRM = 3 };

class KJSMSPayService : public KJSMSService, public IPayService {
public:
    static constexpr uint32_t kStepLimitMs = 600000;
    // The longest part of an answer pattern.
    static constexpr uint32_t kMaxPatternPart = 10;

    // net null: the transaction object, reached when first needed.
    explicit KJSMSPayService(KJSMSClient* client, IThreadTranslate* net = nullptr);
    ~KJSMSPayService() override;
    KJSMSPayService(const KJSMSPayService&) = delete;
    KJSMSPayService& operator=(const KJSMSPayService&) = delete;

    void DoPayStart(KJPayOrder order) override;
    void DoGetConfig(KJPayConfig config) override;
    void Clear() override;
    void OnTimer() override;
    void OnRecvSMSMsg(_KJSMSMsg* msg) override;
    void OnSendFailed() override;

    void SetTimer(uint8_t step, uint32_t limit);
    uint8_t State();

    // Splits the configuration text in place into its fields and their alternatives and keeps
    // the record (owned from here; one kept before is deleted); 1, or 0 without a message
    // template.
    int ParseCfg(_USER_PAYMENT_ACK* config);
    // 1 when every ','-separated part of pattern occurs in text, each at or after where the one
    // before it was found; 0 for an empty pattern or a part longer than kMaxPatternPart.
    static int StringMatch(const kjchar* text, const kjchar* pattern);
    // The template with "$MNO" and "$STP" replaced by the configuration's number and its step
    // text, in *out (new[], the caller's); 1, or 0 without a kept configuration.
    int StringReplace(const kjchar* pattern, kjchar** out);
    // Of the parsed configuration: the number of fields, and the text of field i's alternative
    // alt (0 the main text), null when there is none.
    size_t FieldCount();
    const kjchar* FieldText(size_t i, size_t alt);

private:
    struct Field {
        const kjchar* text;
        std::vector<const kjchar*> alternatives;
    };

    IThreadTranslate* Net();
    // These run with the lock held.
    void SetTimerLocked(uint8_t step, uint32_t limit);
    void ClearLocked();
    const kjchar* FieldTextLocked(size_t i, size_t alt) const;
    int ParseCfgLocked(KJPayConfig config);
    int StringReplaceLocked(const kjchar* pattern, kjchar** out) const;
    // 0 no match, 1 the main pattern, 2 and 3 the refusal patterns.
    int MatchField(size_t i, const kjchar* answer) const;
    bool SendFromField(size_t i);
    void Succeed();
    void Fail(uint32_t code);
    void Refuse(int which, bool checkAccount);
    bool FromServiceNumber(const kjchar* number) const;

    KJSMSClient* m_client;
    IThreadTranslate* m_net;
    KJCriSection m_lock;
    uint8_t m_state = PAYSTATE_IDLE;
    // Set once the dialogue's end is posted: further answers and the timer are ignored until the
    // end arrives.
    bool m_ending = false;
    uint8_t m_timerStep = 0;
    uint32_t m_timerLimit = 0;
    int64_t m_timerStart = 0;
    KJPayConfig m_config;
    KJPayOrder m_order;
    std::vector<Field> m_fields;
};
