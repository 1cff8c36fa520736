// A "login.dat" image of any bytes: the reader takes only whole records and always leaves a
// terminated nickname and password of at most 22 bytes.
#include "core/KJUserInfo.h"
#include "core/kjstr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Most random inputs are not 168 bytes long: also read the input's first 168 bytes so the
    // decipher step sees every shape of field.
    std::vector<uint8_t> record(KJUserInfo::kRecordBytes, 0);
    memcpy(record.data(), data, size < record.size() ? size : record.size());
    _zBaseUserInof out{};
    int whole = KJUserInfo::ParseUserRecord(data, static_cast<uint32_t>(size), out);
    if (whole != (size == KJUserInfo::kRecordBytes ? 1 : 0)) {
        abort();
    }
    if (!KJUserInfo::ParseUserRecord(record.data(), KJUserInfo::kRecordBytes, out)) {
        abort();
    }
    if (strnlen(out.password, sizeof(out.password)) > KJUserInfo::kMaxPassword ||
        kjstrlen(out.nick) >= KJUserInfo::kNickUnits) {
        abort();
    }
    return 0;
}
