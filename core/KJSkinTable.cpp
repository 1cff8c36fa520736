/*
 * Constant tables describe where each sprite lies on the skin's sheets, and small accessors hand
 * them out. A set names a run of sheets and a range of slot numbers, a sprite ties one slot to a
 * rectangle on one sheet, and the sheet value serves as index into the file names. Sheet sizes are
 * not stored but worked out from the rectangles, so moving or adding a sprite can change the size
 * reported for its sheet. Nothing is modified at run time, so no locking is needed.
 */
#include "core/KJSkinTable.h"

#include <algorithm>

namespace {
// Indexed directly by the KJSkinSheet value, so the names must stay in the enum's order. A sheet
// inserted in the enum needs its name at the same place here, or all later sheets get the wrong
// file.
const char* const kSheetNames[SHEET_COUNT] = {
    "global.png", "global-mask.png", "MainUI.png",   "StdCtrUI.png",
    "StdCtrUI-mask.png", "parse.png", "other.png", "other-mask.png",
};

// Indexed by KJSkinSet, with both sheet bounds inclusive: the second row covers SHEET_MAINUI,
// SHEET_STDCTRUI and SHEET_STDCTRUI_MASK. The slot ranges do not overlap and are wider than what
// is in use; that row reserves 100 to 199 while its highest sprite is 156. The highest bound, 299,
// is the last index that KJ_SKIN_SLOTS allows. Slots 0 to 9 belong to no set.
const KJSkinSetInfo kSets[SKINSET_COUNT] = {
    {SHEET_GLOBAL, SHEET_GLOBAL_MASK, 200, 299},
    {SHEET_MAINUI, SHEET_STDCTRUI_MASK, 100, 199},
    {SHEET_PARSE, SHEET_OTHER_MASK, 10, 99},
};

// Each row is slot, sheet and rectangle as x, y, width, height. A slot number is not an index into
// this array: numbers have gaps, and rows are not sorted by slot, as 207 stands after 273. A slot
// must lie in the range of the set that loads its sheet. Rectangles may be shared or overlap, so
// redrawing one can alter another: 29 and 56 both use {0, 480, 81, 24}, 209 and 211 share one mask
// area, and 110 lies inside 108. On parse.png the cells are stacked 24 pixels apart, so row 15
// starts at y 360.
const KJSkinSprite kSprites[] = {
    // global.png
    {201, SHEET_GLOBAL, {124, 0, 4, 21}},
    {202, SHEET_GLOBAL, {120, 0, 4, 21}},
    {203, SHEET_GLOBAL, {0, 72, 12, 12}},
    {204, SHEET_GLOBAL, {12, 72, 12, 12}},
    {205, SHEET_GLOBAL, {24, 72, 12, 12}},
    {206, SHEET_GLOBAL, {36, 72, 12, 12}},
    {208, SHEET_GLOBAL, {0, 84, 13, 16}},
    {210, SHEET_GLOBAL, {13, 84, 13, 16}},
    {212, SHEET_GLOBAL, {26, 88, 12, 12}},
    {214, SHEET_GLOBAL, {38, 88, 12, 12}},
    {216, SHEET_GLOBAL, {50, 88, 17, 15}},
    {218, SHEET_GLOBAL, {67, 88, 17, 15}},
    {220, SHEET_GLOBAL, {84, 88, 16, 16}},
    {222, SHEET_GLOBAL, {112, 72, 9, 9}},
    {223, SHEET_GLOBAL, {121, 72, 9, 9}},
    {224, SHEET_GLOBAL, {48, 72, 16, 16}},
    {225, SHEET_GLOBAL, {64, 72, 16, 16}},
    {226, SHEET_GLOBAL, {80, 72, 16, 16}},
    {227, SHEET_GLOBAL, {96, 72, 16, 16}},
    {228, SHEET_GLOBAL, {100, 91, 18, 18}},
    {229, SHEET_GLOBAL, {118, 91, 18, 18}},
    {233, SHEET_GLOBAL, {121, 81, 5, 9}},
    {235, SHEET_GLOBAL, {126, 81, 5, 9}},
    {237, SHEET_GLOBAL, {112, 86, 9, 5}},
    {239, SHEET_GLOBAL, {112, 81, 9, 5}},
    {241, SHEET_GLOBAL, {0, 319, 101, 21}},
    {242, SHEET_GLOBAL, {0, 298, 101, 21}},
    {246, SHEET_GLOBAL, {0, 48, 60, 24}},
    {247, SHEET_GLOBAL, {60, 48, 60, 24}},
    {248, SHEET_GLOBAL, {60, 24, 60, 24}},
    {249, SHEET_GLOBAL, {0, 24, 60, 24}},
    {250, SHEET_GLOBAL, {0, 0, 120, 24}},
    {251, SHEET_GLOBAL, {0, 182, 240, 18}},
    {253, SHEET_GLOBAL, {149, 73, 9, 8}},
    {254, SHEET_GLOBAL, {158, 73, 9, 8}},
    {255, SHEET_GLOBAL, {149, 81, 9, 8}},
    {256, SHEET_GLOBAL, {157, 81, 9, 8}},
    {257, SHEET_GLOBAL, {140, 77, 9, 2}},
    {258, SHEET_GLOBAL, {140, 79, 9, 8}},
    {259, SHEET_GLOBAL, {140, 87, 9, 2}},
    {260, SHEET_GLOBAL, {136, 89, 16, 16}},
    {262, SHEET_GLOBAL, {131, 77, 9, 2}},
    {263, SHEET_GLOBAL, {131, 79, 9, 8}},
    {264, SHEET_GLOBAL, {131, 87, 9, 2}},
    {266, SHEET_GLOBAL, {120, 201, 120, 20}},
    {267, SHEET_GLOBAL, {0, 201, 120, 20}},
    {268, SHEET_GLOBAL, {148, 109, 74, 73}},
    {269, SHEET_GLOBAL, {130, 0, 74, 73}},
    {270, SHEET_GLOBAL, {74, 109, 74, 73}},
    {271, SHEET_GLOBAL, {0, 109, 74, 73}},
    {273, SHEET_GLOBAL, {167, 73, 15, 26}},
    // global-mask.png
    {207, SHEET_GLOBAL_MASK, {0, 72, 12, 12}},
    {209, SHEET_GLOBAL_MASK, {46, 228, 15, 16}},
    {211, SHEET_GLOBAL_MASK, {46, 228, 15, 16}},
    {213, SHEET_GLOBAL_MASK, {26, 88, 12, 12}},
    {215, SHEET_GLOBAL_MASK, {26, 88, 12, 12}},
    {217, SHEET_GLOBAL_MASK, {51, 89, 17, 15}},
    {219, SHEET_GLOBAL_MASK, {68, 89, 17, 15}},
    {221, SHEET_GLOBAL_MASK, {45, 281, 16, 16}},
    {230, SHEET_GLOBAL_MASK, {48, 72, 16, 16}},
    {231, SHEET_GLOBAL_MASK, {100, 91, 18, 18}},
    {232, SHEET_GLOBAL_MASK, {118, 91, 18, 18}},
    {234, SHEET_GLOBAL_MASK, {121, 81, 5, 9}},
    {236, SHEET_GLOBAL_MASK, {126, 81, 5, 9}},
    {238, SHEET_GLOBAL_MASK, {112, 86, 9, 5}},
    {240, SHEET_GLOBAL_MASK, {112, 81, 9, 5}},
    {243, SHEET_GLOBAL_MASK, {0, 298, 101, 29}},
    {261, SHEET_GLOBAL_MASK, {136, 89, 16, 16}},
    {272, SHEET_GLOBAL_MASK, {128, 0, 74, 74}},
    // MainUI.png
    {100, SHEET_MAINUI, {0, 0, 44, 34}},
    {102, SHEET_MAINUI, {10, 34, 10, 34}},
    {103, SHEET_MAINUI, {0, 34, 10, 34}},
    {104, SHEET_MAINUI, {0, 68, 44, 34}},
    {105, SHEET_MAINUI, {20, 34, 44, 34}},
    {106, SHEET_MAINUI, {44, 84, 9, 9}},
    {107, SHEET_MAINUI, {44, 93, 9, 9}},
    {133, SHEET_MAINUI, {0, 102, 60, 80}},
    // StdCtrUI.png
    {108, SHEET_STDCTRUI, {0, 0, 124, 162}},
    {110, SHEET_STDCTRUI, {97, 0, 14, 16}},
    {112, SHEET_STDCTRUI, {124, 114, 37, 48}},
    {114, SHEET_STDCTRUI, {0, 329, 40, 40}},
    {115, SHEET_STDCTRUI, {0, 289, 40, 40}},
    {116, SHEET_STDCTRUI, {160, 329, 40, 40}},
    {117, SHEET_STDCTRUI, {160, 289, 40, 40}},
    {118, SHEET_STDCTRUI, {40, 329, 40, 40}},
    {119, SHEET_STDCTRUI, {40, 289, 40, 40}},
    {120, SHEET_STDCTRUI, {200, 329, 40, 40}},
    {121, SHEET_STDCTRUI, {200, 289, 40, 40}},
    {122, SHEET_STDCTRUI, {120, 329, 40, 40}},
    {123, SHEET_STDCTRUI, {120, 289, 40, 40}},
    {124, SHEET_STDCTRUI, {80, 329, 40, 40}},
    {125, SHEET_STDCTRUI, {80, 289, 40, 40}},
    {129, SHEET_STDCTRUI, {36, 264, 81, 12}},
    {130, SHEET_STDCTRUI, {117, 264, 81, 12}},
    {131, SHEET_STDCTRUI, {117, 276, 81, 12}},
    {132, SHEET_STDCTRUI, {36, 276, 81, 12}},
    {134, SHEET_STDCTRUI, {0, 390, 63, 20}},
    {135, SHEET_STDCTRUI, {0, 370, 63, 20}},
    {136, SHEET_STDCTRUI, {0, 410, 63, 20}},
    {138, SHEET_STDCTRUI, {64, 390, 71, 20}},
    {139, SHEET_STDCTRUI, {64, 370, 71, 20}},
    {140, SHEET_STDCTRUI, {64, 410, 71, 20}},
    {142, SHEET_STDCTRUI, {0, 635, 81, 24}},
    {143, SHEET_STDCTRUI, {0, 611, 81, 24}},
    {146, SHEET_STDCTRUI, {0, 450, 63, 20}},
    {147, SHEET_STDCTRUI, {0, 430, 63, 20}},
    {148, SHEET_STDCTRUI, {64, 450, 63, 20}},
    {149, SHEET_STDCTRUI, {64, 430, 63, 20}},
    {151, SHEET_STDCTRUI, {16, 489, 5, 9}},
    {153, SHEET_STDCTRUI, {135, 369, 80, 40}},
    {154, SHEET_STDCTRUI, {135, 409, 80, 40}},
    {155, SHEET_STDCTRUI, {135, 449, 80, 40}},
    {156, SHEET_STDCTRUI, {135, 489, 80, 40}},
    // StdCtrUI-mask.png
    {109, SHEET_STDCTRUI_MASK, {0, 0, 124, 162}},
    {111, SHEET_STDCTRUI_MASK, {97, 0, 14, 16}},
    {113, SHEET_STDCTRUI_MASK, {124, 114, 37, 48}},
    {137, SHEET_STDCTRUI_MASK, {0, 485, 66, 21}},
    {141, SHEET_STDCTRUI_MASK, {0, 548, 79, 21}},
    {150, SHEET_STDCTRUI_MASK, {16, 659, 66, 21}},
    {152, SHEET_STDCTRUI_MASK, {16, 489, 5, 9}},
    // parse.png
    {10, SHEET_PARSE, {0, 0, 81, 24}},
    {11, SHEET_PARSE, {0, 24, 81, 24}},
    {12, SHEET_PARSE, {0, 48, 81, 24}},
    {13, SHEET_PARSE, {0, 72, 81, 24}},
    {14, SHEET_PARSE, {0, 96, 81, 24}},
    {15, SHEET_PARSE, {0, 120, 81, 24}},
    {16, SHEET_PARSE, {0, 144, 81, 24}},
    {17, SHEET_PARSE, {0, 168, 81, 24}},
    {18, SHEET_PARSE, {0, 192, 81, 24}},
    {19, SHEET_PARSE, {0, 216, 81, 24}},
    {20, SHEET_PARSE, {0, 240, 81, 24}},
    {21, SHEET_PARSE, {0, 264, 81, 24}},
    {22, SHEET_PARSE, {0, 288, 81, 24}},
    {23, SHEET_PARSE, {0, 312, 81, 24}},
    {24, SHEET_PARSE, {0, 336, 81, 24}},
    {25, SHEET_PARSE, {0, 384, 81, 24}},
    {26, SHEET_PARSE, {0, 408, 81, 24}},
    {27, SHEET_PARSE, {0, 432, 81, 24}},
    {28, SHEET_PARSE, {0, 456, 81, 24}},
    {29, SHEET_PARSE, {0, 480, 81, 24}},
    {30, SHEET_PARSE, {0, 504, 81, 24}},
    {31, SHEET_PARSE, {0, 528, 81, 24}},
    {32, SHEET_PARSE, {0, 552, 81, 24}},
    {39, SHEET_PARSE, {0, 360, 81, 24}},
    {40, SHEET_PARSE, {0, 576, 81, 24}},
    {41, SHEET_PARSE, {0, 600, 81, 24}},
    {56, SHEET_PARSE, {0, 480, 81, 24}},
    {57, SHEET_PARSE, {0, 504, 81, 24}},
    {76, SHEET_PARSE, {0, 624, 81, 24}},
    // other.png
    {33, SHEET_OTHER, {0, 0, 20, 22}},
    {35, SHEET_OTHER, {24, 0, 22, 24}},
    {37, SHEET_OTHER, {0, 23, 16, 16}},
    {42, SHEET_OTHER, {0, 72, 16, 16}},
    {43, SHEET_OTHER, {16, 72, 16, 16}},
    {71, SHEET_OTHER, {0, 39, 47, 15}},
    {77, SHEET_OTHER, {0, 54, 21, 18}},
    {79, SHEET_OTHER, {21, 54, 16, 16}},
    // other-mask.png
    {34, SHEET_OTHER_MASK, {0, 0, 20, 22}},
    {36, SHEET_OTHER_MASK, {24, 0, 22, 24}},
    {38, SHEET_OTHER_MASK, {0, 23, 16, 16}},
    {44, SHEET_OTHER_MASK, {0, 72, 16, 16}},
    {45, SHEET_OTHER_MASK, {16, 72, 16, 16}},
    {72, SHEET_OTHER_MASK, {0, 39, 47, 15}},
    {78, SHEET_OTHER_MASK, {0, 54, 21, 18}},
    {80, SHEET_OTHER_MASK, {21, 54, 16, 16}},
};
} // namespace

// The bound check keeps SHEET_COUNT and anything above it from reading past the table; such a
// value yields a null pointer, which callers must expect.
const char* KJSkinSheetName(KJSkinSheet sheet) {
    return sheet < SHEET_COUNT ? kSheetNames[sheet] : nullptr;
}

// The masks are listed by hand, so a new mask sheet has to be added here as well. SHEET_MAINUI and
// SHEET_PARSE have no mask sheet following them.
bool KJSkinSheetIsMask(KJSkinSheet sheet) {
    return sheet == SHEET_GLOBAL_MASK || sheet == SHEET_STDCTRUI_MASK || sheet == SHEET_OTHER_MASK;
}

// An out-of-range set falls back to entry 0, the global set, so the returned reference refers to a
// real entry whatever the argument.
const KJSkinSetInfo& KJSkinSetOf(KJSkinSet set) { return kSets[set < SKINSET_COUNT ? set : 0]; }

// The count comes from the array itself and follows added rows without further edits. The pointer
// refers to static data, stays valid for the whole run and must not be freed.
const KJSkinSprite* KJSkinSprites(size_t& count) {
    count = sizeof(kSprites) / sizeof(kSprites[0]);
    return kSprites;
}

// Takes the furthest right and bottom edge over the sheet's sprites, measured from the sheet's
// origin. For SHEET_MAINUI slot 105 gives the width, 20 + 44 = 64, and slot 133 the height, 102 +
// 80 = 182, so the result is 64 by 182. A sheet without sprites gives 0 by 0. Each call scans the
// whole table, so the grouping of the rows does not matter here.
_zTSIZE KJSkinSheetSize(KJSkinSheet sheet) {
    _zTSIZE size{0, 0};
    for (const KJSkinSprite& s : kSprites) {
        if (s.sheet == sheet) {
            size.w = std::max(size.w, s.rect.x + s.rect.w);
            size.h = std::max(size.h, s.rect.y + s.rect.h);
        }
    }
    return size;
}
