/*
 * Writes the plain bodies of the catalogue requests and parses the answers, testing the bytes left
 * before the fixed fields are read. A writer appends its fields to a packet over the caller's
 * buffer and returns the length only when the size came out as computed. The readers nest:
 * ReadList checks head and count, then calls ReadCatalogItem or ReadClassInfo per record, and a
 * false from any of them fails the list. Editions and classes beyond what a record can store are
 * still read, so that the cursor stands at the next record.
 */
#include "net/KJCatalogPackets.h"

#include "core/CSendPacket.h"

#include <cstring>

namespace {

// Turns any size other than the computed one into 0, which the writers pass on as "no body".
uint32_t Written(const CSendPacket& out, uint32_t expected) {
    return out.GetSize() == expected ? expected : 0;
}

// A 16-bit string into a field of N units; false when it is absent, cut short, unterminated or
// longer than the field.
template <size_t N> bool ReadText(CRecvPacket& in, kjchar (&field)[N]) {
    // The outcome is told from the bytes consumed, so the amount left is taken before the read.
    uint32_t before = in.Left();
    in.ReadString(field, static_cast<uint32_t>(N));
    // A refused string leaves the cursor just behind its 2-byte length.
    return before - in.Left() > 2;
}

bool ReadEdition(CRecvPacket& in, _MAG_EDITION* e) {
    // The fixed part of an edition takes 1 + 4 + 2 + 1 = 8 bytes.
    if (in.Left() < 8) {
        return false;
    }
    uint8_t n = 0;
    in >> e->screenClass >> e->issueId >> e->sizeKb >> n;
    // The count is held to the three slots of values before the loop writes them. Three values
    // need 24 more bytes.
    if (n > KJCatalogPackets::kMaxEditionValues || in.Left() < 8u * n) {
        return false;
    }
    e->valueCount = n;
    for (uint8_t i = 0; i < n; ++i) {
        in >> e->values[i];
    }
    return true;
}

} // namespace

uint32_t KJCatalogPackets::MagList(uint8_t* out, uint32_t capacity, uint32_t userId, uint8_t type,
                                   uint8_t sub) {
    CSendPacket p(out, capacity);
    p << userId << type << sub;
    return Written(p, 6);
}

uint32_t KJCatalogPackets::MagPics(uint8_t* out, uint32_t capacity, uint32_t userId,
                                   const uint32_t* ids, uint8_t n) {
    CSendPacket p(out, capacity);
    p << userId << n;
    for (uint8_t i = 0; i < n; ++i) {
        p << ids[i];
    }
    // Three ids give 5 + 12 = 17 bytes.
    return Written(p, 5 + 4u * n);
}

uint32_t KJCatalogPackets::MagClass(uint8_t* out, uint32_t capacity, uint32_t userId,
                                    uint8_t type) {
    CSendPacket p(out, capacity);
    p << userId << type;
    return Written(p, 5);
}

uint32_t KJCatalogPackets::ListByClass(uint8_t* out, uint32_t capacity, uint32_t userId,
                                       uint8_t kind, uint16_t classId) {
    CSendPacket p(out, capacity);
    p << userId << kind << classId;
    return Written(p, 7);
}

bool KJCatalogPackets::ReadCatalogItem(CRecvPacket& in, _MAG_CATALOG_ITEM* item) {
    memset(item, 0, sizeof *item);
    if (in.Left() < 2) {
        return false;
    }
    in >> item->first;
    // The 5 bytes behind the title are the 4-byte magId and the 1-byte bought.
    if (!ReadText(in, item->title) || in.Left() < 5) {
        return false;
    }
    in >> item->magId >> item->bought;
    if (!ReadText(in, item->issue) || !ReadText(in, item->third) || in.Left() < 1) {
        return false;
    }
    uint8_t n = 0;
    in >> n;
    if (n > kMaxEditionsRead) {
        return false;
    }
    for (uint8_t i = 0; i < n; ++i) {
        _MAG_EDITION e{};
        if (!ReadEdition(in, &e)) {
            return false;
        }
        // Of four editions all four are read and the first two kept; editionCount then says 2,
        // matching the slots that are filled.
        if (i < 2) {
            item->editions[i] = e;
        }
    }
    item->editionCount = n < 2 ? n : 2;
    return true;
}

bool KJCatalogPackets::ReadClassInfo(CRecvPacket& in, _MAG_CLASS_INFO* info) {
    memset(info, 0, sizeof *info);
    if (in.Left() < 1) {
        return false;
    }
    in >> info->kind;
    if (!ReadText(in, info->name) || in.Left() < 1) {
        return false;
    }
    uint8_t n = 0;
    in >> n;
    if (n > kMaxEntriesRead) {
        return false;
    }
    // 64, taken from the array itself. An answer with 100 classes is read to its end, and the
    // first 64 are stored.
    constexpr uint8_t kKept = sizeof info->entries / sizeof info->entries[0];
    for (uint8_t i = 0; i < n; ++i) {
        _MAG_CLASS_ENTRY e{};
        if (in.Left() < 2) {
            return false;
        }
        in >> e.classId;
        if (!ReadText(in, e.name)) {
            return false;
        }
        if (i < kKept) {
            info->entries[i] = e;
        }
    }
    info->entryCount = n < kKept ? n : kKept;
    return true;
}

bool KJCatalogPackets::ReadList(const uint8_t* body, uint32_t length, KJListForm form,
                                KJListHead* head, std::vector<_MAG_CATALOG_ITEM>* items,
                                std::vector<_MAG_CLASS_INFO>* classes) {
    KJListHead h{};
    CRecvPacket in(body, length);
    // Result, kind and count take 3 bytes; a list by type adds the 1-byte sub, a list by class the
    // 2-byte classId.
    uint32_t headBytes = form == KJListForm::ByClass ? 5 : form == KJListForm::ByType ? 4 : 3;
    if (body == nullptr || length < headBytes) {
        return false;
    }
    in >> h.result >> h.kind;
    if (form == KJListForm::ByType) {
        in >> h.sub;
    } else if (form == KJListForm::ByClass) {
        in >> h.classId;
    }
    in >> h.count;
    uint8_t cap = form == KJListForm::ByType ? kMaxListRecords : kMaxClassRecords;
    if (h.count > cap) {
        return false;
    }
    // Read into locals: a body that fails half-way leaves nothing behind.
    std::vector<_MAG_CATALOG_ITEM> readItems;
    std::vector<_MAG_CLASS_INFO> readClasses;
    for (uint8_t i = 0; i < h.count; ++i) {
        if (form == KJListForm::Categories) {
            readClasses.emplace_back();
            if (!ReadClassInfo(in, &readClasses.back())) {
                return false;
            }
            continue;
        }
        readItems.emplace_back();
        if (!ReadCatalogItem(in, &readItems.back())) {
            return false;
        }
    }
    // The records are appended, so whatever the caller's vector held before stays in front of
    // them.
    if (items != nullptr) {
        items->insert(items->end(), readItems.begin(), readItems.end());
    }
    if (classes != nullptr) {
        classes->insert(classes->end(), readClasses.begin(), readClasses.end());
    }
    if (head != nullptr) {
        *head = h;
    }
    return true;
}

bool KJCatalogPackets::ReadPictures(const uint8_t* body, uint32_t length,
                                    std::vector<KJCoverPicture>* pictures) {
    if (body == nullptr || length < 2) {
        return false;
    }
    uint8_t n = body[1];
    uint32_t at = 2;
    for (uint8_t i = 0; i < n; ++i) {
        // at never passes length, because each step forward is checked first; the subtraction
        // therefore cannot wrap.
        if (length - at < 8) {
            return false;
        }
        KJCoverPicture p{};
        memcpy(&p.magId, body + at, 4);
        memcpy(&p.length, body + at + 4, 4);
        at += 8;
        // The stated length is compared with the room left instead of being added to at, where a
        // huge value could wrap past the check.
        if (length - at < p.length) {
            return false;
        }
        p.data = body + at;
        at += p.length;
        // Pictures read before a later one fails are already in the vector; on false the caller
        // must disregard them.
        pictures->push_back(p);
    }
    return true;
}
