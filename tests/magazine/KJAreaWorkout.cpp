/*
 * Drives one chunk through parsing, text copying, drawing, paging, a tap and status changes. No
 * answer is checked, so trouble shows only as a crash or a sanitizer report.
 */
#include "tests/magazine/KJAreaWorkout.h"

#include "magazine/KJArea.h"

void KJAreaWorkout(std::vector<uint8_t>& chunk, uint32_t textRoom, _zTRECT design,
                   KJScreenImage& surface) {
    // Exactly textRoom bytes, so a copy running past the room leaves the allocation.
    std::vector<uint8_t> text(textRoom);
    KJArea area(chunk.data(), static_cast<uint32_t>(chunk.size()), {20, 20, 100, 60});
    area.SetProportion({0, 0, 240, 320}, design);
    area.ParseData();
    area.SetWriteMemPtr(text.data(), textRoom);
    area.WriteText2Mem();
    area.SetAreaOnFocus(1);
    area.Show(&surface, {0, 0});
    area.SelectDown();
    for (int i = 0; i < 4; ++i) {
        area.Show(&surface, {0, 0});
        area.MoveDown();
    }
    area.MoveUp();
    area.IsTurnOverPage(110, 70);
    area.ShowEye(&surface);
    area.SetZoomShow(1);
    area.Show(&surface, {0, 0});
    area.SetStatus(0);
    uint16_t segments = 0;
    area.GetMainRes(segments);
    area.GetBackColor(KJArea::kNone);
}
