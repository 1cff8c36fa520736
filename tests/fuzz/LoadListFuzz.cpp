// A "LoadList.dat" of any bytes: it is taken only as whole records (else the list stays as it
// was), and a save gives back exactly the bytes read.
#include "core/KJCommList.h"
#include "core/KJLoadList.h"
#include "net/KJLoadListFile.h"
#include "tests/fuzz/FuzzDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {
const char kList[] = "/mmc/mmca1/Korvalen/77/system/LoadList.dat";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDevice::Put(kList, data, size);
    KJCommList list;
    auto* kept = KJCommList::NewValue<_MAG_LOAD_LIST>();
    kept->magId = 99;
    list.Append(kept);
    int loaded = KJLoadListFile::Load(&list);
    bool whole = size % sizeof(_MAG_LOAD_LIST) == 0;
    if (loaded != (whole ? 1 : 0)) {
        abort();
    }
    if (!whole) {
        if (list.Length() != 1 || static_cast<_MAG_LOAD_LIST*>(list.Value(0))->magId != 99) {
            abort();
        }
        return 0;
    }
    if (list.Length() != size / sizeof(_MAG_LOAD_LIST) || KJLoadListFile::Save(&list) != 1) {
        abort();
    }
    std::ifstream in(FuzzDevice::Root() + kList, std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (saved.size() != size || (size > 0 && memcmp(saved.data(), data, size) != 0)) {
        abort();
    }
    return 0;
}
