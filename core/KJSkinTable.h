// The layout of the skin's sprite sheets: which sheet files exist, which set loads each, and the
// rectangle of every sprite slot within its sheet. Shared by the skin image store and the tool
// that draws the sheets. Constant data; any thread.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>

// Sheets in the order their sets load them; a mask sheet follows its image sheet.
enum KJSkinSheet : uint8_t {
    SHEET_GLOBAL,
    SHEET_GLOBAL_MASK,
    SHEET_MAINUI,
    SHEET_STDCTRUI,
    SHEET_STDCTRUI_MASK,
    SHEET_PARSE,
    SHEET_OTHER,
    SHEET_OTHER_MASK,
    SHEET_COUNT
};

// The three sets, each loaded and freed as a whole; slots first to last inclusive.
enum KJSkinSet : uint8_t { SKINSET_GLOBAL, SKINSET_MAIN, SKINSET_READER, SKINSET_COUNT };

struct KJSkinSetInfo {
    KJSkinSheet firstSheet;
    KJSkinSheet lastSheet;
    uint16_t firstSlot;
    uint16_t lastSlot;
};

struct KJSkinSprite {
    uint16_t slot;
    KJSkinSheet sheet;
    _zTRECT rect;
};

constexpr uint16_t KJ_SKIN_SLOTS = 300;

const char* KJSkinSheetName(KJSkinSheet sheet);
bool KJSkinSheetIsMask(KJSkinSheet sheet);
const KJSkinSetInfo& KJSkinSetOf(KJSkinSet set);
// All sprites, grouped by sheet in loading order.
const KJSkinSprite* KJSkinSprites(size_t& count);
// The smallest size of a sheet that holds all its sprites.
_zTSIZE KJSkinSheetSize(KJSkinSheet sheet);
