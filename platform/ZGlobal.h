// The phone's fixed screen geometry (240x320): screen, content area, soft-key bar and its four
// button places, and the standard dialog rectangles. Stateless; any thread.
#pragma once

#include <QRect>

class ZGlobal {
public:
    static QRect getScreenR();
    // The content area above the soft-key bar, in screen coordinates.
    static QRect getContentR();
    // The soft-key bar along the bottom, in screen coordinates.
    static QRect getCstR();
    // Button place 1 to 4 of the soft-key bar, relative to the bar; empty for any other place.
    static QRect getCstPlaceR(int place);

    // The middle dialog and its parts, in screen coordinates. Dialogs of every size sit on the
    // bottom edge, so their button bars share one rectangle (getDlgCstMR == getDlgCstLR).
    static QRect getDlgMiddleR();
    static QRect getDlgTitleMR();
    static QRect getDlgMiddleConR();
    static QRect getDlgCstMR();
    static QRect getDlgCstLR();
    // The two button places of a two-button dialog bar, in screen coordinates.
    static QRect getDlgA2a_1R();
    static QRect getDlgA2a_2R();

    // rect moved so that it is relative to the top left corner of origin.
    static QRect diffRect(const QRect& rect, const QRect& origin);
};
