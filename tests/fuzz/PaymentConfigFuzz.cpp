// The payment configuration text from the service: its fields and alternatives are split, every
// template filled in and every pattern matched against every text, without reading outside them.
#include "core/IPayService.h"
#include "net/KJSMSClient.h"
#include "net/KJSMSPayService.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Turns the input into a payment acknowledgement, lets the service parse it, and then feeds each
// text the parser yields back into the template and pattern code. The stub client answers 0 to
// every call, so no message leaves the process.
class NoClient : public KJSMSClient {
public:
    int SendSMS(const kjchar*, const kjchar*) override { return 0; }
    int SendSMSUI(const kjchar*, const kjchar*) override { return 0; }
    int RegisterEvent(KJSMSService*, _KJSMSEvent) override { return 0; }
    int UnRegister(KJSMSService*) override { return 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    _USER_PAYMENT_ACK* config = new _USER_PAYMENT_ACK{};
    memcpy(&config->value, data, 4);
    config->stepText[0] = u'S';
    // An odd last byte is dropped: 9 bytes give (9 - 4) / 2 = 2 units, built from bytes 4 to 7.
    size_t units = (size - 4) / 2;
    config->config = new kjchar[units + 1];
    for (size_t i = 0; i < units; ++i) {
        config->config[i] = static_cast<kjchar>(data[4 + 2 * i] | (data[5 + 2 * i] << 8));
    }
    config->config[units] = 0;
    // Copied before ParseCfg gets the buffer, so the matching below does not depend on what
    // parsing does to it. The copy ends at the first zero unit, even when the input goes on.
    std::u16string whole(config->config);

    NoClient client;
    KJSMSPayService pay(&client, nullptr);
    pay.ParseCfg(config);
    size_t fields = pay.FieldCount();
    FuzzCheck(fields >= 1);
    for (size_t i = 0; i < fields; ++i) {
        // Alternatives have no count of their own; the first null ends them.
        for (size_t alt = 0; const kjchar* text = pay.FieldText(i, alt); ++alt) {
            kjchar* made = nullptr;
            FuzzCheck(pay.StringReplace(text, &made) == 1);
            delete[] made;
            KJSMSPayService::StringMatch(whole.c_str(), text);
            for (size_t j = 0; j < fields; ++j) {
                if (const kjchar* other = pay.FieldText(j, 0)) {
                    KJSMSPayService::StringMatch(other, text);
                }
            }
        }
    }
    return 0;
}
