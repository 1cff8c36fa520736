/*
 * Takes the place of the installed IMagNet and puts the earlier one back at the end, so nested
 * fakes must go in the reverse order of their making.
 */
#include "tests/support/KJFakeMagNet.h"

#include "core/kjstr.h"

KJFakeMagNet::KJFakeMagNet() : m_previous(IMagNet::Installed()) {
    IMagNet::Install(this);
}

KJFakeMagNet::~KJFakeMagNet() {
    IMagNet::Install(m_previous);
}

void KJFakeMagNet::SetMagLoaded(uint32_t id, uint8_t flag) {
    loaded.emplace_back(id, flag);
}

uint32_t KJFakeMagNet::PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) {
    posts.push_back(Post{id, p1, p2, priority});
    return 1;
}

void KJFakeMagNet::SetPagePriority(uint16_t index) {
    hotPages.push_back(index);
}

void KJFakeMagNet::SetList2File(KJCommList* list, uint8_t kind) {
    // Keeps the pointer only, so a test that looks at the list later sees its content at that
    // time.
    saves.emplace_back(list, kind);
}

namespace {
int Answer(const std::u16string& text, kjchar* out) {
    // The caller gets an ended, empty text even when the lookup fails. No size is passed, so out
    // must have room for the whole text and its zero.
    out[0] = 0;
    if (text.empty()) {
        return 0;
    }
    kjstrcpy(out, text.c_str());
    return 1;
}
} // namespace

int KJFakeMagNet::GetMagFullName(uint32_t, kjchar* out) {
    return Answer(fullName, out);
}

int KJFakeMagNet::GetMagName(uint32_t id, uint8_t lists, kjchar* out) {
    nameLists.push_back(lists);
    // An entry in names wins even when its text is empty, so one issue can fail while magName
    // answers for the others.
    auto named = names.find(id);
    return Answer(named != names.end() ? named->second : magName, out);
}
