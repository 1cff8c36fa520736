/*
 * Shows one news item as pages of text with its pictures, turned by keys or arrow buttons. AddXML
 * reads the stored item, either from the constructor or once the awaited page has arrived, and
 * then pictures are requested one after another. Page breaks are not worked out ahead: LayOut
 * finds where the text of the current page ends while drawing it and reports that to m_pages. The
 * arrows therefore follow the drawing, through a message posted to this board. Closing hands the
 * message receiver back to the main screen.
 */
#include "screens/content/NetContent.h"

#include "core/INetEntry.h"
#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJImage.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJQueue.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/KJxml.h"
#include "net/KJListCache.h"
#include "net/KJNetDef.h"
#include "screens/content/KJFeed.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJNavID.h"
#include "ui/BottomTimer.h"
#include "ui/UIButton.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"
#include "ui/UIStatus.h"

#include <algorithm>

namespace {
constexpr uint32_t kBackStaticId = 5022;
constexpr _zTCOLOR kWhite{255, 255, 255, 0};
constexpr _zTCOLOR kTextColor{65, 80, 123, 0};
constexpr _zTRECT kPageArea{0, 0, 240, 296};
constexpr _zTRECT kRedrawArea{10, 10, 206, 275};
constexpr _zTRECT kPrevCell{220, 15, 10, 10};
constexpr _zTRECT kNextCell{220, 275, 10, 10};
constexpr _zTPOINT kPrevAt{220, 15};
constexpr _zTPOINT kNextAt{220, 275};
constexpr _zTSIZE kArrowSize{9, 8};
constexpr int32_t kLineGap = 5;
constexpr int16_t kWaitTip = 10;
constexpr int16_t kBackTip = 196;
constexpr uint32_t kStripFace = 248;
constexpr _zTRECT kStripFaceArea{0, 296, 60, 24};
constexpr uint32_t kPicturePriority = 3;
// Word characters are about 8 pixels wide at 12 points, others 12.
constexpr int32_t kWordWidth = 8;
constexpr int32_t kWideWidth = 12;
constexpr int32_t kCaptionCentre = 230;
constexpr int32_t kCaptionRight = 220;

// The pitch is the font size plus kLineGap: 12 + 5 = 17 and 16 + 5 = 21. The line counts fill
// nearly the same height, 16 * 17 = 272 and 13 * 21 = 273. A change to one number has to keep
// these relations.
struct FontChoice {
    int16_t size;
    int16_t pitch;
    int16_t lines;
};
constexpr FontChoice kSmallFont{12, 17, 16};
constexpr FontChoice kBigFont{16, 21, 13};
} // namespace

NetContent::NetContent(KJMain* main, const kjchar* path, int16_t wait, int16_t backMode)
    : UIBoard(kBoardId, 0, 0, _zTCOLOR{0, 0, 0, 0}, 1), m_main(main), m_waiting(wait),
      m_backMode(backMode), m_itemPath(path != nullptr ? path : u"") {
    const FontChoice font = KJUserInfo::GetInst()->GetPrivateIni().fontStep != 0 ? kBigFont
                                                                                 : kSmallFont;
    m_fontSize = font.size;
    m_lineHeight = font.pitch;
    m_fullLines = font.lines;

    m_backStatic = new UIStatic(this, kBackStaticId, _zTSIZE{240, 320});
    m_backStatic->SetDisable(0);
    AddUI({0, 0}, m_backStatic, 0, 1);
    // Done before AddXML can post picture requests, so that their answers come to this board.
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    SetUserMsgHandle(this);
    AdjustArea(_zTSIZE{240, 320});
    // The clock is made first because the busy animation is given it.
    m_clock = KJFeedClock(this);
    m_busy = std::make_unique<KJFeedBusy>(this, m_clock);
    // Both arrows must exist before AddXML below, which switches them through SetFrontButton and
    // SetBackButton.
    m_prevArrow = new UIButton(kPrevArrowId, kArrowSize, 1, KJFeedSkin(222), nullptr, nullptr,
                               nullptr);
    m_nextArrow = new UIButton(kNextArrowId, kArrowSize, 1, KJFeedSkin(223), nullptr, nullptr,
                               nullptr);
    AddUI(kPrevAt, m_prevArrow, 0, 1);
    AddUI(kNextAt, m_nextArrow, 0, 1);
    // Without a wait the item's file is read right away. Otherwise the animation runs until
    // OnPageAnswer reads it.
    if (m_waiting == 0) {
        AddXML();
    } else {
        StartFlashUIContent(KJGStatus::GetInst()->GetTiShi(kWaitTip));
    }
    m_returnButton = KJFeedSoftButton(this, kReturnId, true);
    m_backLabel = KJFeedSoftLabel(this, kBackTip, true);
}

NetContent::~NetContent() {
    // Takes the controls off the board before they are deleted, so it holds no pointers to freed
    // ones.
    RemoveAllUI();
    delete m_backStatic;
    delete m_prevArrow;
    delete m_nextArrow;
    delete m_returnButton;
    delete m_backLabel;
    delete m_clock;
}

void NetContent::SetExitXmlPath(const kjchar* path) {
    m_exitPath = path != nullptr ? path : u"";
    // Tells a path that was given but null, stored as empty, from one never given.
    m_exitSet = true;
}

void NetContent::SetTimerCon(_zTMSG clock) {
    m_clock->SetTime(KJWord32(clock.p2), KJWord32(clock.p1));
}

// ---- the page and its pictures ------------------------------------------------------------

void NetContent::AddXML() {
    // From here on OnPageAnswer ignores further page answers, so the item is read once and the
    // picture lists are not rebuilt while requests point into them.
    m_parsed = true;
    m_itemDoc = std::make_unique<KJxml>(m_itemPath.c_str(), XMLKIND_NEWS);
    const kjchar* text = m_itemDoc->GetNewsUnitContent();
    m_content = text != nullptr ? text : u"";
    m_pages.Reset(!m_content.empty());
    m_pageDirty = true;
    // An item without text ends here with both arrows off; pictures it may list are not loaded.
    if (m_content.empty()) {
        SetFrontButton(0);
        SetBackButton(0);
        return;
    }
    SetFrontButton(0);
    TakePictures();
    FetchPictures();
}

void NetContent::TakePictures() {
    const uint16_t n = m_itemDoc->GetNewsImageCnt();
    // m_pictures holds what is drawn and m_pages.Pictures() what the layout needs. They share one
    // index, so both must keep the same size.
    m_pictures.resize(n);
    m_pages.Pictures().assign(n, KJNewsPages::Picture{});
    for (uint16_t i = 0; i < n; ++i) {
        Picture& p = m_pictures[i];
        const kjchar* caption = m_itemDoc->GetNewsImageTitle(i);
        p.caption = caption != nullptr ? caption : u"";
        // Longer captions are cut to kMaxCaption units; shorter ones keep their length.
        p.caption.resize(std::min(p.caption.size(), kMaxCaption));
        p.link = KJFeedLink(m_itemDoc->GetNewsImageUrl(i), kMaxPictureLink - 1);
        kjchar path[KJPath::kFullUnits] = {};
        if (!p.link.empty() && KJListCache::Url2Path(p.link.c_str(), path, 0) == 1) {
            p.path = path;
        }
        // A picture that cannot be asked for or stored is passed over, so the rest still load.
        if (p.path.empty()) {
            p.link.clear();
            m_pages.Pictures()[i].skipped = true;
        }
    }
}

// Asks for the next picture not yet there; what the card already holds is loaded at once.
void NetContent::FetchPictures() {
    bool placedNew = false;
    // One request is outstanding at a time: the loop stops at the first queued picture, and
    // OnPictureAnswer resumes it with the next.
    while (!m_fetchStopped && m_fetchPic < m_pictures.size()) {
        const size_t i = m_fetchPic;
        if (m_pages.Pictures()[i].skipped) {
            ++m_fetchPic;
            continue;
        }
        INetEntry* net = INetEntry::Installed();
        // The low byte carries the picture's number back, so that a late answer to a cached
        // picture's refresh is not taken for the picture now awaited.
        const intptr_t p2 = static_cast<intptr_t>((XMLREQ_PICTURE << 16) | (i & 0xFF));
        // Without a network entry the result is 0, which leads to the same attempt to load from
        // the stored file as a request that was not queued.
        const uint32_t r =
            net != nullptr ? net->PostMsg(REQ_FEED_FILE,
                                          reinterpret_cast<uintptr_t>(m_pictures[i].link.c_str()),
                                          p2, kPicturePriority)
                           : 0;
        if (r == 1) {
            // The link's characters are passed by pointer, so m_pictures must not be resized or
            // its links changed while an answer is awaited.
            m_fetchWaiting = true;
            break;
        }
        LoadPicture(i);
        ++m_fetchPic;
        // Set even if loading failed, and acted on after the loop, so several stored pictures cost
        // one repaint.
        placedNew = true;
    }
    if (placedNew && m_pages.IsLast()) {
        RepaintPage();
    }
}

void NetContent::LoadPicture(size_t i) {
    KJNewsPages::Picture& state = m_pages.Pictures()[i];
    auto image = std::make_unique<KJImage>();
    // An unreadable picture or one of height 0 is marked as skipped, which lets the ones after it
    // still be placed.
    if (!image->load(m_pictures[i].path.c_str()) || image->height() == 0) {
        state.skipped = true;
        return;
    }
    state.height = image->height();
    state.loaded = true;
    m_pictures[i].image = std::move(image);
}

void NetContent::OnPictureAnswer(uintptr_t index) {
    // Compares low bytes because no more than that was sent: picture 258 goes out as 2, and 258 &
    // 0xFF is 2 here as well. An answer that nobody awaits is dropped.
    if (!m_fetchWaiting || (index & 0xFF) != (m_fetchPic & 0xFF)) {
        return;
    }
    m_fetchWaiting = false;
    LoadPicture(m_fetchPic);
    // Moves on before FetchPictures, which would otherwise ask for the same picture again.
    ++m_fetchPic;
    FetchPictures();
    if (m_pages.IsLast()) {
        RepaintPage();
    }
}

void NetContent::OnPageAnswer() {
    if (m_parsed) {
        return;
    }
    StopFlashUIContent();
    m_waiting = 0;
    AddXML();
    m_pageDirty = true;
    RePaintThis();
}

// ---- busy animation -----------------------------------------------------------------------

void NetContent::StartFlashUIContent(const kjchar* text) { m_busy->Start(text); }

void NetContent::StopFlashUIContent() { m_busy->Stop(); }

// ---- pages and arrows -----------------------------------------------------------------------

void NetContent::Close() {
    // The receiver is switched before the post, so the closing message reaches the main screen and
    // not this board.
    KJTulVe::GetInst()->SetSysMSGHandle(m_main);
    PostMSG(NAV_NEWS_ITEM_CLOSED, static_cast<uintptr_t>(m_backMode), 0);
}

void NetContent::Turn(bool forward) {
    // At either end the page does not change and nothing is repainted.
    if (!(forward ? m_pages.Forward() : m_pages.Back())) {
        return;
    }
    m_pageDirty = true;
    if (m_pages.IsPicturePage()) {
        RePaintThis();
    } else {
        RePaint(kTextArea);
    }
}

void NetContent::RepaintPage() {
    m_pageDirty = true;
    RePaintThis();
}

void NetContent::PostArrowUpdate() {
    // Claims the receiver again before posting, so the arrow message comes back here even if it
    // had been changed meanwhile.
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    // Several layouts before the message is handled lead to one post. Posting also keeps the arrow
    // changes, which ask for repaints themselves, out of the paint that LayOut runs in.
    if (!m_arrowsPending) {
        m_arrowsPending = true;
        PostMSG(BMSG_NEWS_ARROWS_REPAINT, 0, 0);
    }
}

void NetContent::UpdateArrows() {
    SetFrontButton(m_pages.HasPrev() ? 1 : 0);
    SetBackButton(m_pages.HasNext() ? 1 : 0);
}

void NetContent::ShowArrow(UIButton* arrow, int show) {
    // Set even when the arrow's state stays the same; the next Paint then whitens both arrow
    // cells.
    m_arrowsDirty = true;
    // Nonzero IsDisable means usable. Each branch acts on a real change alone, so repeated updates
    // with the same state ask for no repaint.
    if (show != 0 && arrow->IsDisable() == 0) {
        arrow->SetDisable(1);
        arrow->SetVisible(1, 0);
        RePaint(arrow->GetRect());
    } else if (show == 0 && arrow->IsDisable() != 0) {
        arrow->SetDisable(0);
        arrow->SetVisible(0, 0);
        RePaint(arrow->GetRect());
    }
}

void NetContent::SetFrontButton(int show) {
    ShowArrow(m_prevArrow, show);
    if (m_prevArrow->IsDisable() != 0) {
        SetFocusToUI(m_prevArrow, 1);
    }
}

void NetContent::SetBackButton(int show) {
    ShowArrow(m_nextArrow, show);
    if (m_nextArrow->IsDisable() != 0) {
        SetFocusToUI(m_nextArrow, 1);
    }
    // The previous arrow takes the focus whenever it is usable, even if the next arrow was just
    // given it. On the first page the next arrow keeps it.
    if (m_prevArrow->IsDisable() != 0) {
        SetFocusToUI(m_prevArrow, 1);
    }
}

// ---- input ------------------------------------------------------------------------------

int NetContent::MSGHandle(_zTMSG msg) {
    if (KJWord32(msg.id) == MSG_KEY_UP) {
        switch (KJWord32(msg.p1)) {
        case KEY_UP:
        case KEY_LEFT:
            // The arrow's state decides whether a key may turn, so keys and buttons obey the same
            // limits.
            if (m_prevArrow->IsDisable() != 0) {
                Turn(false);
            }
            break;
        case KEY_DOWN:
        case KEY_RIGHT:
            if (m_nextArrow->IsDisable() != 0) {
                Turn(true);
            }
            break;
        case KEY_SOFT_RIGHT:
            Close();
            break;
        default:
            break;
        }
    }
    // The base board gets every message, including keys handled above. After Close this works
    // because Close posts a message and deletes nothing.
    return UIBoard::MSGHandle(msg);
}

int NetContent::OnUserMSGHandle(_zTMSG msg) {
    if (KJWord32(msg.id) != UMSG_BUTTON_CLICKED) {
        return 1;
    }
    switch (KJWord32(msg.p1)) {
    case kReturnId:
        Close();
        break;
    case kPrevArrowId:
        Turn(false);
        break;
    case kNextArrowId:
        Turn(true);
        break;
    default:
        break;
    }
    return 1;
}

int NetContent::OnSysMSGHandle(_zTMSG msg) {
    // Answers shared with other feed boards are handled first; one that was consumed there must
    // not reach the switch.
    if (KJFeedCommonAnswer(msg, this, m_main, *m_busy)) {
        return 1;
    }
    switch (KJWord32(msg.id)) {
    case BMSG_NEWS_ARROWS_REPAINT:
        // Cleared before the update, so a layout that follows can post again.
        m_arrowsPending = false;
        UpdateArrows();
        break;
    case ANS_ERROR:
        // For an error p2 names the kind of request that failed; other failures leave the
        // animation and the pictures alone.
        if (KJWord32(msg.p2) == REQ_FEED_FILE || KJWord32(msg.p2) == REQ_XML_FILE) {
            StopFlashUIContent();
            if (m_fetchWaiting) {
                // The pictures after a failed one are not asked for while the item is open.
                m_fetchWaiting = false;
                m_fetchStopped = true;
            }
        }
        break;
    case ANS_FEED_FILE:
        // Here p1 holds the request kind and, for pictures, p2 the number that FetchPictures sent
        // along.
        if (KJWord32(msg.p1) == XMLREQ_ITEM || KJWord32(msg.p1) == XMLREQ_SYSMSG) {
            OnPageAnswer();
        } else if (KJWord32(msg.p1) == XMLREQ_PICTURE) {
            OnPictureAnswer(msg.p2);
        }
        break;
    default:
        break;
    }
    return 1;
}

// ---- drawing ------------------------------------------------------------------------------

int32_t NetContent::CaptionX(const std::u16string& caption) {
    if (caption.empty()) {
        return KJNewsPages::kTop;
    }
    // The first character sets the assumed width of all of them, so a mixed caption is centred
    // roughly. Ten ASCII characters start at (230 - 80) / 2 = 75, ten wide ones at (230 - 120) / 2
    // = 55. Twenty wide ones would give -5, and the limit below keeps them from starting left of
    // kTop.
    const int32_t w = IsASCII(caption[0]) != 0 ? kWordWidth : kWideWidth;
    const int32_t x = (kCaptionCentre - static_cast<int32_t>(caption.size()) * w) / 2;
    return std::max(x, KJNewsPages::kTop);
}

// A whole repaint (after a box closed over the screen) draws the whole background too.
void NetContent::StaticShow(KJScreenImage* img, _zTPOINT origin) {
    Paint(img, KJRectAdd(m_backStatic->GetRect(), origin));
}

void NetContent::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    Paint(img, KJRectAdd(clip, origin));
}

void NetContent::Paint(KJScreenImage* img, const _zTRECT& clip) {
    KJFeedSprite(img, kStripFace, kStripFaceArea, &clip);
    // Whatever the clip reaches of the page is white first: the board it replaced may still be
    // on the surface where no later paint of this screen would reach.
    const _zTRECT page = CutRect(kPageArea, clip);
    if (page.w > 0 && page.h > 0) {
        img->FillRect(&page, kWhite);
    }
    // The page is drawn again whenever its text is repainted (a box may have covered it); its
    // layout is the same each time. The arrows' own repaints leave it.
    const _zTRECT onPage = CutRect(kRedrawArea, clip);
    if (m_pageDirty || (onPage.w > 0 && onPage.h > 0)) {
        // Remembered before the flag is cleared, since LayOut needs to know whether the page is
        // new or just drawn again.
        const bool fresh = m_pageDirty;
        m_pageDirty = false;
        // The whole text area is cleared, not just the clipped part, because LayOut draws the
        // complete page over it.
        img->FillRect(&kTextArea, kWhite);
        LayOut(img, fresh);
    }
    if (m_arrowsDirty) {
        m_arrowsDirty = false;
        img->FillRect(&kPrevCell, kWhite);
        img->FillRect(&kNextCell, kWhite);
    }
    KJFeedBar(img, &clip);
}

// announce: the page is new or changed, so the arrows follow it; a page only drawn again moves
// them only when it found a further page.
void NetContent::LayOut(KJScreenImage* img, bool announce) {
    const size_t pagesBefore = m_pages.Count();
    // Emptied before the early return, so a board without a page keeps no pictures from an earlier
    // layout.
    m_placed.clear();
    if (!m_pages.HasPage()) {
        return;
    }
    if (m_pages.IsPicturePage()) {
        m_placed = m_pages.PicturePage();
    } else {
        const _zTFONT font{static_cast<uint8_t>(m_fontSize), kTextColor};
        const int32_t start = m_pages.Start();
        int32_t consumed = 0;
        int32_t breaks = 0;
        DrawText(img, kTextRect, &font, m_content.data(), consumed, start, 0, kLineGap, {0, 0},
                 &breaks);
        // DrawText reports how much text fitted. Starting at 300 with 250 consumed, the page ends
        // at 550; in a text of 800 units more follows, and 550 is passed on as the next start.
        const int32_t end = start + consumed;
        const bool more = end < static_cast<int32_t>(m_content.size());
        // The layout counts breaks: the line the text ended on is one more.
        const int32_t lines = more ? breaks : (consumed > 0 ? breaks + 1 : 0);
        // An end of -1 says that the text is finished, so no further text page starts from here.
        m_placed = m_pages.TextPage(lines, m_fullLines, m_lineHeight, more ? end : -1);
    }
    DrawPlaced(img);
    // Drawing the same page again posts nothing unless the page count changed, so ordinary
    // repaints do not set off arrow updates.
    if (announce || m_pages.Count() != pagesBefore) {
        PostArrowUpdate();
    }
}

void NetContent::DrawPlaced(KJScreenImage* img) {
    const _zTFONT font{12, kTextColor};
    const _zTRECT captionClip{KJNewsPages::kTop, 0, kCaptionRight - KJNewsPages::kTop, 320};
    for (const KJNewsPages::Placed& p : m_placed) {
        Picture& pic = m_pictures[p.picture];
        if (pic.image == nullptr) {
            continue;
        }
        // Pictures are not scaled: columns beyond kPictureWidth are cut off, and p.rows counts
        // from the picture's top, so a smaller value shows its upper part.
        const _zTRECT src{0, 0, std::min<int32_t>(pic.image->width(), kPictureWidth), p.rows};
        const _zTRECT dst{KJNewsPages::kTop, p.y, src.w, src.h};
        img->draw(pic.image.get(), &dst, &src);
        // A picture shown in part gets no caption.
        if (p.whole && !pic.caption.empty()) {
            const int32_t x = CaptionX(pic.caption);
            // The width runs from the caption's start to kCaptionRight: a caption starting at 75
            // has 145 pixels.
            DrawLineText(img, &font, pic.caption.c_str(),
                         {x, p.y + p.rows + KJNewsPages::kCaptionGap}, kCaptionRight - x,
                         captionClip);
        }
    }
}
