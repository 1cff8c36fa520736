// The real kjreader on a registered device, which logs in by itself when started again, with the
// window's dumps at hand. The service keeps its accounts only while it runs, so a test registers
// against the service instance it keeps. Test thread.
#pragma once

#include "tests/e2e/KJReaderFixture.h"

#include <QImage>
#include <QRect>

#include <string>
#include <utility>
#include <vector>

class KJReaderLoggedIn : public KJReaderFixture {
protected:
    void Register(std::vector<std::string> faults = {}) {
        StartService(false, std::move(faults));
        FirstRun(kModes[0], 3000);
    }
    static std::string Tap(int x, int y) {
        return "tap " + std::to_string(x) + " " + std::to_string(y);
    }
    // Whether two dumps differ anywhere inside r.
    static bool Differ(const QImage& a, const QImage& b, const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    return true;
                }
            }
        }
        return false;
    }
};
