// The table of contents of an issue: a page of kind 1 with the record tag "CONT". This form reads
// the record frame and draws the page background. Owned by the document. Dispatcher thread.
#pragma once

#include "magazine/KJPage.h"

class KJCatalog : public KJPage {
public:
    KJCatalog(KJMag* mag, KJScreenImage* surface);

    // 0 for a record whose tag is not "CONT"; else 1 when the page has a background picture.
    int ParseData() override;
    int Show(KJScreenImage* surface) override;
    int KeyUP() override { return 0; }
    int KeyDOWN() override { return 0; }
    int KeySELECT() override { return 0; }
    int MouseDOWN(int32_t, int32_t) override { return 0; }
    int Focus(int32_t, int32_t) override { return -1; }
    // A catalogue page is never zoomed.
    int ZoomRead() override;
    void UpdataMagSize() override {}
};
