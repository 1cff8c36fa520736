// The real kjreader on a registered device, with taps and dump comparisons at hand. Test thread.
#pragma once

#include "tests/e2e/KJReaderFixture.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <string>
#include <utility>
#include <vector>

class KJReaderLoggedIn : public KJReaderFixture {
protected:
    // The middle of a bookcase tab list row on the screen.
    static std::string TabRow(int row) { return "tap 30 " + std::to_string(50 + row * 21); }
    static std::string Tap(int x, int y) {
        return "tap " + std::to_string(x) + " " + std::to_string(y);
    }
    // Down from the tab bar into the bookcase's tab list, then Down to row n (5 the account).
    static std::vector<std::string> ToTab(int n) {
        std::vector<std::string> steps{"key down", "wait 200"};
        for (int i = 0; i < n; ++i) {
            steps.insert(steps.end(), {"key down", "wait 150"});
        }
        steps.push_back("wait 1200");
        return steps;
    }
    // Whether the tip bubble's blue spans the middle of its top row.
    static bool Bubble(const QImage& image) {
        int blue = 0;
        for (int x = 40; x < 140; ++x) {
            const QColor c = image.pixelColor(x, 101);
            blue += c.blue() > 200 && c.red() < 80 ? 1 : 0;
        }
        return blue > 90;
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
