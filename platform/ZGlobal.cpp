/*
 * Computes the phone's rectangles from a few constants, so that the bars, content areas and
 * dialogs keep fitting together. The dialog bars and both dialog buttons derive from DialogCst.
 */
#include "platform/ZGlobal.h"

namespace {
constexpr int kScreenW = 240;
constexpr int kScreenH = 320;
constexpr int kCstH = 30;
constexpr int kPlaces = 4;
constexpr int kDlgTitleH = 30;
constexpr int kDlgCstH = 36;
constexpr int kDlgMiddleTop = 100;
constexpr int kDlgButtonGap = 4;

QRect DialogCst() {
    return QRect(0, kScreenH - kDlgCstH, kScreenW, kDlgCstH);
}

QRect DialogButton(int index) {
    QRect bar = DialogCst();
    // Three gaps of 4 leave (240 - 12) / 2 = 114 for each button, so index 0 starts at x 4 and
    // index 1 at x 122.
    int w = (bar.width() - 3 * kDlgButtonGap) / 2;
    int x = bar.x() + kDlgButtonGap + index * (w + kDlgButtonGap);
    return QRect(x, bar.y() + kDlgButtonGap, w, bar.height() - 2 * kDlgButtonGap);
}
} // namespace

QRect ZGlobal::getScreenR() {
    return QRect(0, 0, kScreenW, kScreenH);
}

QRect ZGlobal::getContentR() {
    return QRect(0, 0, kScreenW, kScreenH - kCstH);
}

QRect ZGlobal::getCstR() {
    return QRect(0, kScreenH - kCstH, kScreenW, kCstH);
}

QRect ZGlobal::getCstPlaceR(int place) {
    if (place < 1 || place > kPlaces) {
        return QRect();
    }
    int w = kScreenW / kPlaces;
    // Place 3 starts at (3 - 1) * 60 = 120.
    return QRect((place - 1) * w, 0, w, kCstH);
}

QRect ZGlobal::getDlgMiddleR() {
    return QRect(0, kDlgMiddleTop, kScreenW, kScreenH - kDlgMiddleTop);
}

QRect ZGlobal::getDlgTitleMR() {
    return QRect(0, kDlgMiddleTop, kScreenW, kDlgTitleH);
}

QRect ZGlobal::getDlgMiddleConR() {
    int top = kDlgMiddleTop + kDlgTitleH;
    // Fills what lies between title and button bar: top 130, height 320 - 36 - 130 = 154.
    return QRect(4, top, kScreenW - 8, kScreenH - kDlgCstH - top);
}

QRect ZGlobal::getDlgCstMR() {
    return DialogCst();
}

QRect ZGlobal::getDlgCstLR() {
    return DialogCst();
}

QRect ZGlobal::getDlgA2a_1R() {
    return DialogButton(0);
}

QRect ZGlobal::getDlgA2a_2R() {
    return DialogButton(1);
}

QRect ZGlobal::diffRect(const QRect& rect, const QRect& origin) {
    return rect.translated(-origin.topLeft());
}
