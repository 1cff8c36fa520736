/*
 * Hands IMagNet one function-local static, so repeated installs reuse one object; name queries
 * write into the caller's buffer.
 */
#include "tests/fuzz/FuzzMagNet.h"

#include "core/kjstr.h"

void FuzzMagNet::Install() {
    static FuzzMagNet net;
    IMagNet::Install(&net);
}

int FuzzMagNet::GetMagFullName(uint32_t, kjchar* out) {
    out[0] = 0;
    return 0;
}

int FuzzMagNet::GetMagName(uint32_t, uint8_t, kjchar* out) {
    kjstrcpy(out, u"m.tpub");
    return 1;
}
