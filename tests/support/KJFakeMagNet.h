// A recording network side for the page lists and bookmarks: installed for its lifetime, it keeps
// every call and answers the file-name lookups with what the test set. One test thread.
#pragma once

#include "core/IMagNet.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class KJFakeMagNet final : public IMagNet {
public:
    struct Post {
        uint32_t id;
        uintptr_t p1;
        intptr_t p2;
        uint32_t priority;
    };

    KJFakeMagNet();
    ~KJFakeMagNet();
    KJFakeMagNet(const KJFakeMagNet&) = delete;
    KJFakeMagNet& operator=(const KJFakeMagNet&) = delete;

    void SetMagLoaded(uint32_t id, uint8_t flag) override;
    uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) override;
    void SetPagePriority(uint16_t index) override;
    void SetList2File(KJCommList* list, uint8_t kind) override;
    int GetMagFullName(uint32_t id, kjchar* out) override;
    int GetMagName(uint32_t id, uint8_t lists, kjchar* out) override;

    // Empty: the lookup answers null.
    std::u16string fullName;
    std::u16string magName;
    // Names of particular issues, before magName.
    std::map<uint32_t, std::u16string> names;

    std::vector<std::pair<uint32_t, uint8_t>> loaded;
    std::vector<Post> posts;
    std::vector<uint16_t> hotPages;
    std::vector<std::pair<KJCommList*, uint8_t>> saves;
    std::vector<uint8_t> nameLists;

private:
    IMagNet* m_previous;
};
