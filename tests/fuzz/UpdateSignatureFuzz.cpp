// The header of an update package from any bytes: a signature found lies inside the extra field
// of those bytes and the payload follows that field.
#include "launcher/TulveSignature.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TulveSignedPart part;
    if (!TulveFindSignature(data, size, &part)) {
        return 0;
    }
    const size_t extraEnd = 12 + static_cast<size_t>(data[10] | data[11] << 8);
    if (part.signatureSize == 0 || part.signatureAt < 16 ||
        part.signatureAt + part.signatureSize > extraEnd || part.payloadAt != extraEnd ||
        extraEnd > size || data[3] != 0x04) {
        abort();
    }
    return 0;
}
