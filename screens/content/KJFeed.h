// What the channel board and the news item screen share: links taken from feed documents, the
// soft buttons and their captions, the clock strip, the bottom strip's picture and the answers
// both give alike. The controls made here belong to the board they are added to (its owner deletes
// them). Dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

class BottomTimer;
class KJFeedBusy;
class KJMain;
class KJResImage;
class KJScreenImage;
class UIBoard;
class UIButton;
class SysMSGInterface;
class UIStatus;

// The link of a feed entry as the network side takes it: 1 to most printable ASCII characters,
// else empty (never cut, narrowed or taken from another entry).
std::string KJFeedLink(const kjchar* text, size_t most);
KJResImage* KJFeedSkin(uint32_t i);
// The clock strip at (5, 299), not focusable.
BottomTimer* KJFeedClock(UIBoard* board);
// A 60 x 24 soft button with its two faces; right puts it at (180, 296), else
// (0, 296).
UIButton* KJFeedSoftButton(UIBoard* board, uint32_t id, bool right);
// The 36 x 18 caption over a soft button: TiShi text in white.
UIStatus* KJFeedSoftLabel(UIBoard* board, int16_t tip, bool right);
// The system messages both feed boards answer alike: a foreground load stopped, the rejected
// account's box, the alarm tick (the board takes the receiver role again and steps its
// animation). True when the message was one of them.
bool KJFeedCommonAnswer(_zTMSG msg, SysMSGInterface* board, KJMain* main, KJFeedBusy& busy);
// Skin picture i drawn into the rectangle at (screen coordinates), clipped (null: whole).
void KJFeedSprite(KJScreenImage* img, uint32_t i, const _zTRECT& at, const _zTRECT* clip);
// The picture of the bottom strip's middle.
void KJFeedBar(KJScreenImage* img, const _zTRECT* clip);
