/*
 * Runs one fixed series of keys, taps and draws in the current read mode and again after switching
 * it, then a shorter one in zoom if ZoomRead returns 1. Nothing is checked here: the calls just
 * have to come back. The caller's read mode is restored at the end.
 */
#include "tests/magazine/KJPageWorkout.h"

#include "core/KJTypes.h"
#include "magazine/KJMag.h"

namespace {
constexpr _zTPOINT kTaps[] = {{120, 160}, {20, 40}, {200, 290}, {225, 20}, {225, 290}};

// Drawn after the moves that need it: flow screens become known only by being drawn.
void Keys(KJMag& mag, KJScreenImage& surface) {
    mag.KeyDOWN();
    mag.KeySELECT();
    mag.Show(&surface, {0, 0});
    mag.KeyDOWN();
    mag.KeyUP();
    mag.KeySELECT();
    mag.KeyUP();
    for (const _zTPOINT& p : kTaps) {
        mag.MouseDOWN(p.x, p.y);
    }
    mag.Show(&surface, {0, 0});
}
} // namespace

void KJPageWorkout(KJMag& mag, KJScreenImage& surface) {
    const uint32_t mode = mag.GetReadMode();
    Keys(mag, surface);
    mag.SetReadMode(mode == READMODE_PAGE ? READMODE_CONTINUOUS : READMODE_PAGE);
    Keys(mag, surface);
    mag.SetReadMode(READMODE_PAGE);
    mag.SetBigPoint({40, 60}, {0, 0});
    if (mag.ZoomRead() == 1) {
        for (const _zTPOINT& p : kTaps) {
            // Moves the point before each InArea call, so the query runs at five different places.
            mag.SetBigPoint({40, 60}, p);
            mag.InArea();
        }
        mag.KeyDOWN();
        mag.KeySELECT();
        mag.MouseDOWN(120, 160);
        mag.Show(&surface, {0, 0});
        mag.ZoomRead();
    }
    mag.SetReadMode(mode);
    mag.Show(&surface, {0, 0});
}
