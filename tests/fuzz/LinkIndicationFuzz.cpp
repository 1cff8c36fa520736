// Link indications as the network service might send them, cut into pieces of any size: every
// whole record of type 16 or 17 must be reported once, in order, with its own fields, and nothing
// else.
#include "app/DataSessionManager.h"
#include "platform/NAPI.h"
#include "platform/NapiService.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
struct Report {
    int type;
    int link;
    unsigned code1;
    unsigned code2;
    bool operator==(const Report& o) const {
        return type == o.type && link == o.link && code1 == o.code1 && code2 == o.code2;
    }
};

// Low byte first: the bytes 0x34 0x12 give 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Builds the wanted reports straight from the uncut input, so the result doesn't depend on where
// the pieces are cut. A tail shorter than one record yields nothing, and other types are stepped
// over at full record size.
std::vector<Report> Expected(const uint8_t* data, size_t size) {
    std::vector<Report> want;
    for (size_t at = 0; at + NAPI_IND_SIZE <= size; at += NAPI_IND_SIZE) {
        const uint8_t* r = data + at;
        uint16_t type = U16(r + NAPI_IND_TYPE_AT);
        if (type == NAPI_IND_LINK_CONNECTED) {
            want.push_back({type, r[NAPI_IND_LINK_AT], 0, 0});
        } else if (type == NAPI_IND_LINK_FAILED) {
            want.push_back(
                {type, r[NAPI_IND_LINK_AT], U16(r + NAPI_IND_CODE1_AT), U16(r + NAPI_IND_CODE2_AT)});
        }
    }
    return want;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char arg0[] = "fuzz";
    static char* argv[] = {arg0, nullptr};
    static QCoreApplication app(argc, argv);
    // A device without a settings file: the service runs with its defaults.
    static int device = setenv("KJ_DEVICE_ROOT", "/nonexistent/kj-fuzz-device", 1);
    (void)device;
    if (size == 0) {
        return 0;
    }
    // The first byte sets the piece size, 1 to 200: a byte of 250 gives 51. The added 1 matters,
    // since a piece of 0 would keep the delivery loop from advancing.
    size_t piece = data[0] % 200 + 1;
    ++data;
    --size;

    // Declared before the manager, so it outlives the connections whose lambdas hold a reference
    // to it.
    std::vector<Report> got;
    DataSessionManager manager;
    QObject::connect(&manager, &DataSessionManager::connected,
                     [&got](int link) { got.push_back({NAPI_IND_LINK_CONNECTED, link, 0, 0}); });
    QObject::connect(&manager, &DataSessionManager::openFailed,
                     [&got](int link, unsigned short a, unsigned short b) {
                         got.push_back({NAPI_IND_LINK_FAILED, link, a, b});
                     });
    int32_t handle = manager.init();
    if (handle < 0) {
        abort();
    }
    for (size_t at = 0; at < size; at += piece) {
        // The last piece is cut to what is left: with 10 bytes remaining and a piece of 51, n is
        // 10.
        size_t n = size - at < piece ? size - at : piece;
        if (!NapiService::Deliver(handle, data + at, n)) {
            abort();
        }
        // Read after every piece, so a record cut between two pieces has to be carried over from
        // one read to the next.
        manager.slotReadIndicator();
    }
    // Compares count, order and all four fields at once; a record reported twice or too early
    // fails here as well.
    if (!(got == Expected(data, size))) {
        abort();
    }
    return 0;
}
