// What the reading screen's full-screen boxes share: the OK and Cancel buttons of the bottom row,
// the strip between them and the title. The box owns the buttons. Dispatcher thread.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

class KJResImage;
class KJScreenImage;
class UIBoard;
class ShowInterface;
class UIButton;
class UIStatic;

struct KJMagDialogRow {
    static constexpr _zTRECT kOk{0, 296, 60, 24};
    static constexpr _zTRECT kCancel{180, 296, 60, 24};
    static constexpr _zTCOLOR kPaper{228, 228, 228, 0};

    // Makes both buttons and adds them to board.
    void Build(UIBoard* board);
    void Delete();
    // The strip and the title (a UI text) moved by origin.
    void Draw(KJScreenImage* img, _zTPOINT origin, int16_t title) const;

    UIButton* ok = nullptr;
    UIButton* cancel = nullptr;
    KJResImage* strip = nullptr;
};

// Gives board the screen's size and adds the background static it draws on (the caller's to
// delete).
UIStatic* KJMagFullScreen(UIBoard* board, ShowInterface* owner, uint32_t id);
// Draws a UI text in the boxes' title font.
void KJMagDrawLabel(KJScreenImage* img, _zTPOINT at, int16_t text);
bool KJMagInside(const _zTRECT& r, int32_t x, int32_t y);
