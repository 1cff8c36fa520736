// A page of kind 0 or 2 with the record tag "PAGE", read over its background picture (layout
// mode) or as flowing text. This form reads the record frame, draws the background and zooms a
// picture larger than the screen. Owned by the document. Dispatcher thread.
#pragma once

#include "magazine/KJPage.h"

class KJContentPage : public KJPage {
public:
    KJContentPage(KJMag* mag, KJScreenImage* surface);

    // 0 for a record whose tag is not "PAGE"; else 1 when the page has a background picture.
    int ParseData() override;
    int Show(KJScreenImage* surface) override;
    int KeyUP() override { return 0; }
    int KeyDOWN() override { return 0; }
    int KeySELECT() override;
    int MouseDOWN(int32_t, int32_t) override { return 0; }
    int Focus(int32_t, int32_t) override { return -1; }
    // Toggles the zoom of a picture larger than the page; 0 in flow mode or for a picture that
    // fits.
    int ZoomRead() override;
    void UpdataMagSize() override {}
};
