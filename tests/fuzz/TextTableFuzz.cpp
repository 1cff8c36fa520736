// A text table file of any bytes: every lookup must stay inside the loaded bytes and end in a
// zero unit there.
#include "core/KJTextTable.h"
#include "core/kjstr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KJTextTable table;
    table.Assign(data, size);
    size_t sound = table.Count();
    for (int32_t n = -1; n <= static_cast<int32_t>(sound) + 1 && n < 32767; ++n) {
        const kjchar* text = table.Get(static_cast<int16_t>(n));
        if ((text == nullptr) != (size == 0)) {
            abort();
        }
        volatile size_t length = kjstrlen(text);
        (void)length;
    }
    return 0;
}
