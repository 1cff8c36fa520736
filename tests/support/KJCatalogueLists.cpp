/*
 * Turns plain test descriptions into the records that the singleton's category and catalogue lists
 * hold. Each fill function empties its list, then makes one record per description, copies the
 * texts into their fixed-size fields and appends the record. KJNumberedTitles makes descriptions
 * that can be handed straight to KJFillCatalogList.
 */
#include "tests/support/KJCatalogueLists.h"

#include "core/KJCommList.h"
#include "core/KJTulVe.h"
#include "net/KJCatalogPackets.h"

#include <algorithm>

namespace {
// Cuts a text that is too long and ends the field with a zero in either case: a field of 4 keeps
// "abc" of "abcdef".
template <size_t N> void Put(kjchar (&field)[N], const std::u16string& text) {
    const size_t n = std::min(text.size(), N - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), field);
    field[n] = 0;
}

std::u16string Number(int i) {
    std::string s = std::to_string(i);
    return std::u16string(s.begin(), s.end());
}
} // namespace

void KJFillClassList(const std::vector<KJTestCategory>& categories) {
    KJCommList* list = KJTulVe::GetInst()->GetMagClassList();
    list->DeleteList();
    for (const KJTestCategory& c : categories) {
        auto* info = KJCommList::NewValue<_MAG_CLASS_INFO>();
        Put(info->name, c.name);
        // At most 64 entries are written: asking for 70 gives 64, with class ids 100 to 163.
        const int n = std::min(c.entries, 64);
        info->entryCount = static_cast<uint8_t>(n);
        for (int k = 0; k < n; ++k) {
            info->entries[k].classId = static_cast<uint16_t>(100 + k);
            Put(info->entries[k].name, c.name + u" " + Number(k));
        }
        list->Append(info);
    }
}

void KJFillCatalogList(const std::vector<KJTestTitle>& titles) {
    KJCommList* list = KJTulVe::GetInst()->GetMagCatalogList();
    list->DeleteList();
    for (const KJTestTitle& t : titles) {
        auto* item = KJCommList::NewValue<_MAG_CATALOG_ITEM>();
        item->magId = t.magId;
        Put(item->title, t.title);
        Put(item->issue, t.issue);
        Put(item->third, t.third);
        // The count is 2 for every title, even where the second size is 0, as in KJNumberedTitles.
        item->editionCount = 2;
        item->editions[0].screenClass = t.firstClass;
        item->editions[0].sizeKb = t.firstKb;
        item->editions[1].screenClass = t.secondClass;
        item->editions[1].sizeKb = t.secondKb;
        item->editions[0].issueId = t.firstIssue;
        item->editions[1].issueId = t.secondIssue;
        list->Append(item);
    }
}

std::vector<KJTestTitle> KJNumberedTitles(int n) {
    std::vector<KJTestTitle> out;
    for (int i = 1; i <= n; ++i) {
        // The first edition has class 4 and 100 K, the second class 1 and 0 K; both issue ids keep
        // their default of 0.
        out.push_back({static_cast<uint32_t>(i), u"Title " + Number(i), u"2026-12, " + Number(i),
                       u"Author " + Number(i), 4, 100, 1, 0});
    }
    return out;
}
