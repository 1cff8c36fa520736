// Breaking text into lines and drawing it: Latin words stay whole where they fit and are
// hyphenated where they do not, wide (CJK) characters break anywhere, a carriage return forces a
// new line and a line may run 4 pixels past the right edge. Measuring and drawing go through the
// surface. Runs on the thread that draws, under the screen lock.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

class KJScreenImage;

// Line starts recorded by TextTypeSet; the owner allocates lines with capacity entries.
struct typeSetInfo {
    const kjchar** lines;
    uint16_t capacity;
    uint16_t used;
};

// 1 for a character of a Latin word, 0 for spaces, punctuation, controls and wide characters.
int IsASCII(kjchar c);
// Length of the run of word characters starting at index, at most max.
int32_t EnglishEnd(const kjchar* text, int32_t index, int32_t max);

// Lays out and draws the characters from start (count 0: up to the terminator) in rect, from the
// pen position pos (relative to rect; later lines start at x 0). gap -1 is 2/5 of the line height.
// Returns the pen after the last character laid out; consumed tells where the next box continues
// and lines (when given) counts the line breaks. Tabs and line feeds in text become spaces.
_zTSIZE DrawText(KJScreenImage* s, const _zTRECT& rect, const _zTFONT* font, kjchar* text,
                 int32_t& consumed, int32_t start, int32_t count, int32_t gap, _zTSIZE pos,
                 int32_t* lines);

// Lays out without drawing and without a height limit, recording line starts while the table
// has room. size is (limit, total height). 1 when the table still has a free entry.
int TextTypeSet(KJScreenImage* s, uint16_t limit, uint16_t startX, const _zTFONT* font,
                const kjchar* text, uint16_t count, uint16_t start, uint16_t gap,
                uint16_t& consumed, _zTSIZE& size, typeSetInfo* info);

// Draws one line character by character while it fits maxWidth and the clip's right edge;
// returns the first character not drawn (null for a null text).
const kjchar* DrawLineText(KJScreenImage* s, const _zTFONT* font, const kjchar* text, _zTPOINT pen,
                           int32_t maxWidth, const _zTRECT& clip);
