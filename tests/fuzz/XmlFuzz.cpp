// Any bytes as a feed document of the kind named by the first byte: every count and text must stay
// consistent and inside the object; the same bytes also go through the UTF-8 decoder with an
// output of exactly the room it promises to need.
#include "core/KJxml.h"
#include "core/kjstr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Touch(const kjchar* text) {
    volatile size_t length = kjstrlen(text);
    (void)length;
}

void ReadGroups(const KJxml& xml) {
    uint16_t groups = xml.GetNetGroupsCnt();
    for (uint32_t g = 0; g <= groups; ++g) {
        auto group = static_cast<uint16_t>(g);
        Touch(xml.GetNetGroupsTitle(group));
        uint16_t items = xml.GetNetChannel(group);
        if (g == groups && (items != 0 || xml.GetNetGroupsTitle(group) != nullptr)) {
            abort();
        }
        for (uint32_t i = 0; i <= items; ++i) {
            auto item = static_cast<uint16_t>(i);
            Touch(xml.GetNetChannelTitle(group, item));
            Touch(xml.GetNetChannelUrl(group, item));
            Touch(xml.GetNetChannelTime(group, item));
        }
        if (xml.GetNetChannelTitle(group, items) != nullptr) {
            abort();
        }
    }
}

void ReadNews(KJxml& xml) {
    Touch(xml.GetNewsUnitTitle());
    Touch(xml.GetNewsUnitContent());
    uint16_t images = xml.GetNewsImageCnt();
    for (uint32_t i = 0; i <= images; ++i) {
        auto image = static_cast<uint16_t>(i);
        Touch(xml.GetNewsImageTitle(image));
        Touch(xml.GetNewsImageUrl(image));
        if (xml.SetNewsImageFileName(image, u"picture.jpg") != (i < images ? 1 : 0)) {
            abort();
        }
        Touch(xml.GetNewsImageFileName(image));
    }
}

void Decode(const uint8_t* data, size_t size) {
    auto n = static_cast<uint32_t>(size);
    std::vector<char> src(data, data + size);
    std::vector<kjchar> dst(n + 1);
    if (UTF_8ToU_2(src.data(), n, dst.data()) > n) {
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Decode(data, size);
    if (size == 0) {
        return 0;
    }
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    KJxml xml(text.c_str(), static_cast<uint8_t>(data[0] % 3));
    ReadGroups(xml);
    ReadNews(xml);
    return 0;
}
