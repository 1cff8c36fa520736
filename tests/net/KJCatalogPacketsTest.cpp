/*
 * Tests the packet functions on their own, with no link or files: bodies built by the catalogue
 * helpers are read back into records, and request bodies are written and compared byte by byte.
 * Reading is all or nothing, so a limit exceeded or a single missing byte must fail the whole
 * body. The writers return the number of bytes used, or 0 when the buffer is too small.
 */
#include "net/KJCatalogPackets.h"
#include "tests/net/KJCatalogBodies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only a view into the string: it must stay alive and unchanged while the pointer is used.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
uint32_t Size(const std::string& s) { return static_cast<uint32_t>(s.size()); }

TEST(CatalogPackets, ListBodiesReadBackRecordByRecord) {
    std::string body = KJListBody(2, 2, {{301, "Tidewater", 0, 30101, 0x0500007F},
                                         {302, "Hearth", 1, 30202, 0}});
    KJListHead head{};
    std::vector<_MAG_CATALOG_ITEM> items;
    ASSERT_TRUE(KJCatalogPackets::ReadList(Bytes(body), Size(body), KJListForm::ByType, &head,
                                           &items, nullptr));
    EXPECT_EQ(head.kind, 2u);
    EXPECT_EQ(head.sub, 2u);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].magId, 301u);
    EXPECT_EQ(std::u16string(items[0].title), u"Tidewater");
    EXPECT_EQ(items[0].editionCount, 1u);
    EXPECT_EQ(items[0].editions[0].issueId, 30101u);
    // The record carries this value in eight bytes; the address sits in the low 32 bits.
    EXPECT_EQ(static_cast<uint32_t>(items[0].editions[0].values[0]), 0x0500007Fu);
    EXPECT_EQ(items[1].bought, 1u);

    std::string cats = KJCategoryBody(1, {{1, "Magazines", {{11, "Sea"}, {12, "Food"}}}});
    std::vector<_MAG_CLASS_INFO> classes;
    // The form decides which output is filled: categories go into classes, and the title list may
    // be null, just as classes is null for a title list.
    ASSERT_TRUE(KJCatalogPackets::ReadList(Bytes(cats), Size(cats), KJListForm::Categories,
                                           &head, nullptr, &classes));
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].entryCount, 2u);
    EXPECT_EQ(std::u16string(classes[0].entries[1].name), u"Food");
}

TEST(CatalogPackets, AnswersOverTheirCapsCutShortOrWithOverlongTextsAreRefusedWhole) {
    std::vector<KJTestTitle> many(201, KJTestTitle{1, "T"});
    std::string full = KJListBody(2, 2, {{301, "Tidewater"}, {302, "Hearth"}});
    std::string longTitle = KJListBody(2, 2, {{301, std::string(33, 'x')}});
    std::string fitTitle = KJListBody(2, 2, {{301, std::string(32, 'x')}});
    std::string manyClasses = KJClassListBody(3, 12, std::vector<KJTestTitle>(101, {1, "T"}));
    struct Case {
        const char* name;
        std::string body;
        KJListForm form;
        bool sound;
    };
    // The limits are tested from both sides where it matters: 200 titles pass and 201 fail; a
    // title of 32 units passes and one of 33 fails. Class lists have a lower limit, so 101 titles
    // are already too many there. "Head only" stops after three bytes, just before the record
    // count.
    const Case cases[] = {
        {"200 titles", KJListBody(2, 2, std::vector<KJTestTitle>(200, {1, "T"})),
         KJListForm::ByType, true},
        {"201 titles", KJListBody(2, 2, many), KJListForm::ByType, false},
        {"101 in a class list", manyClasses, KJListForm::ByClass, false},
        {"cut by one byte", full.substr(0, full.size() - 1), KJListForm::ByType, false},
        {"head only", full.substr(0, 3), KJListForm::ByType, false},
        {"title of 33 units", longTitle, KJListForm::ByType, false},
        {"title of 32 units", fitTitle, KJListForm::ByType, true},
        {"whole", full, KJListForm::ByType, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<_MAG_CATALOG_ITEM> items;
        EXPECT_EQ(KJCatalogPackets::ReadList(Bytes(c.body), Size(c.body), c.form, nullptr, &items,
                                             nullptr),
                  c.sound);
        EXPECT_EQ(items.empty(), !c.sound) << "a refused body leaves no records";
    }
}

TEST(CatalogPackets, PicturesAreTakenOnlyWhenAllAreThere) {
    std::string body("\x00\x02", 2);
    for (uint32_t id : {301u, 302u}) {
        body += std::string(reinterpret_cast<const char*>(&id), 4);
        uint32_t n = 3;
        body += std::string(reinterpret_cast<const char*>(&n), 4) + "abc";
    }
    std::vector<KJCoverPicture> pictures;
    ASSERT_TRUE(KJCatalogPackets::ReadPictures(Bytes(body), Size(body), &pictures));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[1].magId, 302u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pictures[1].data), pictures[1].length),
              "abc");
    pictures.clear();
    // One byte short in the last picture is enough to refuse the body, although the first picture
    // is complete.
    EXPECT_FALSE(KJCatalogPackets::ReadPictures(Bytes(body), Size(body) - 1, &pictures));
}

TEST(CatalogPackets, RequestBodies) {
    uint8_t out[64];
    // Four bytes of user number and one each for type and sub make 6. 10001 is 0x2711, written low
    // byte first as 11 27 00 00.
    ASSERT_EQ(KJCatalogPackets::MagList(out, sizeof out, 10001, 2, 2), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), std::string("\x11\x27\0\0\x02\x02", 6));
    const uint32_t ids[] = {301, 302};
    // 4 bytes of number, 1 of count and 2 ids of 4 bytes: 13. The count therefore sits at offset
    // 4.
    ASSERT_EQ(KJCatalogPackets::MagPics(out, sizeof out, 1, ids, 2), 13u);
    EXPECT_EQ(out[4], 2u);
    ASSERT_EQ(KJCatalogPackets::ListByClass(out, sizeof out, 1, 3, 0x1234), 7u);
    // The class id follows five bytes of number and kind, low byte first, so 0x34 comes before
    // 0x12.
    EXPECT_EQ(out[5], 0x34u);
    EXPECT_EQ(KJCatalogPackets::MagClass(out, 4, 1, 1), 0u) << "does not fit";
}

} // namespace
