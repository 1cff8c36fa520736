/*
 * Opens a ten-page issue through KJMag and checks what its pages report: icon strip, hit test,
 * text buffer and picture. The fixture keeps the file's bytes in memory, so a test can open them
 * as they are or with one length overwritten. Pages are built directly on the document or obtained
 * from LoadPage.
 */
#include "core/KJScreenImage.h"
#include "magazine/KJCatalog.h"
#include "magazine/KJContentPage.h"
#include "tests/magazine/KJMagTestBase.h"

#include <gtest/gtest.h>

namespace {
class KJPageTest : public KJMagTestBase {
protected:
    void SetUp() override {
        KJMagTestBase::SetUp();
        ten = KJMagFixture("ten.tpub");
        // The word at offset 56 is the base from which WithBlacLength finds the length field, at
        // first + 21.
        first = U32(ten, 56);
    }
    // The ten-page issue with one field of page 1's "BLAC" chunk changed.
    std::unique_ptr<KJMag> WithBlacLength(uint32_t length) {
        std::string bytes = ten;
        Put32(bytes, first + 21, length);
        return Open(bytes);
    }
    std::string ten;
    uint32_t first = 0;
};

TEST_F(KJPageTest, TheIconStripFollowsTheReadMode) {
    auto mag = Open(ten);
    KJContentPage page(mag.get(), nullptr);
    page.SetSrcRect({240, 320});
    // s is a reference, so the later checks see the strip as SetReadMode changes it; returning to
    // page mode leaves its height at 278.
    const _zTRECT& s = page.GetIconStrip();
    EXPECT_EQ(s.x, 230);
    EXPECT_EQ(s.y, 25);
    EXPECT_EQ(s.w, 10);
    EXPECT_EQ(s.h, 270);
    page.SetReadMode(READMODE_CONTINUOUS);
    EXPECT_EQ(s.y, 21);
    EXPECT_EQ(s.h, 278);
    page.SetReadMode(READMODE_PAGE);
    EXPECT_EQ(s.h, 278);
    EXPECT_EQ(page.GetViewRect().w, 240);
}

TEST_F(KJPageTest, EdgesAreOutsideARectangle) {
    _zTRECT r{0, 0, 10, 10};
    EXPECT_EQ(KJPage::IsInRect(r, 0, 5), 0);
    EXPECT_EQ(KJPage::IsInRect(r, 10, 5), 0);
    EXPECT_EQ(KJPage::IsInRect(r, 5, 10), 0);
    EXPECT_EQ(KJPage::IsInRect(r, 5, 5), 1);
}

TEST_F(KJPageTest, TheTextBufferGrowsInWholeBlocks) {
    auto mag = Open(ten);
    KJContentPage page(mag.get(), nullptr);
    // 5000 is rounded up to 8192, and the page points at the document's buffer instead of holding
    // a separate one.
    page.ReAllocBufSize(5000);
    EXPECT_EQ(mag->GetTextBufSize(), 8192u);
    EXPECT_EQ(page.GetTextCapacity(), 8192u);
    EXPECT_EQ(page.GetTextResPtr(), mag->GetTextBufPtr());
    EXPECT_EQ(mag->ReAllocBufSize(2, 100), 0);
}

TEST_F(KJPageTest, APictureLoadsFromTheBlacChunk) {
    auto mag = Open(ten);
    KJPage* page = mag->LoadPage(0, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->HasBackMap(), 1u);
    EXPECT_EQ(mag->HasBackMap(), 1);
    EXPECT_EQ(page->GetPageId(), 101u);
}

struct BlacCase {
    uint32_t length;
    const char* why;
};

class KJPageBlacTest : public KJPageTest, public ::testing::WithParamInterface<BlacCase> {};

TEST_P(KJPageBlacTest, ABrokenBlacChunkLeavesNoPictureAndFlowMode) {
    auto mag = WithBlacLength(GetParam().length);
    KJPage* page = mag->LoadPage(0, 0);
    ASSERT_NE(page, nullptr) << GetParam().why;
    EXPECT_EQ(page->HasBackMap(), 0u) << GetParam().why;
    EXPECT_EQ(page->GetReadMode(), READMODE_CONTINUOUS) << GetParam().why;
    // A lost picture must not stop drawing: Show still returns 1, and the middle of the surface is
    // plain grey.
    KJScreenImage surface(240, 320);
    EXPECT_EQ(mag->Show(&surface, {0, 0}), 1);
    EXPECT_EQ(surface.GetPixmap()->pixel(120, 160), qRgb(228, 228, 228));
}

INSTANTIATE_TEST_SUITE_P(Lengths, KJPageBlacTest,
                         ::testing::Values(BlacCase{4, "no picture"}, BlacCase{0, "empty"},
                                           BlacCase{5, "one picture byte"},
                                           BlacCase{0x7FFFFFF0, "past the record"},
                                           BlacCase{0xFFFFFFFF, "past everything"}));
} // namespace
