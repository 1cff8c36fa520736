/*
 * Paints the art of one skin slot into a rectangle the caller chooses, and the logo as a picture
 * of its own. PaintSlot offers the slot number to the reader, main and global painters in turn;
 * each either paints and returns true or returns false without drawing, and a number none of them
 * knows gets a plain face. They call small shape painters that place things relative to the given
 * rectangle and leave pen, brush and clip changed. PaintSlot saves and restores the painter around
 * the whole, so none of this reaches the caller.
 */
#include "tools/skingen/SkinArt.h"

#include "tools/skingen/SkinIcons.h"

#include <QLinearGradient>
#include <QPainterPath>

using namespace skin;

namespace {

using IconFn = void (*)(QPainter&, const QRectF&, const QColor&);

// A reader menu face (81 by 24): an icon on the left and a label.
void MenuFace(QPainter& p, const QRectF& r, Look look, IconFn icon, const QString& label,
              bool current = false) {
    Face(p, r.adjusted(0, 0, 0, 0), look, 3);
    const QColor ink = TextColor(look);
    icon(p, QRectF(r.left() + 5, r.top() + 4, 16, 16), ink);
    // On a face 81 wide the label runs from 25 to 78. With a tick it ends at 68, because the tick
    // starts at 69.
    Label(p, QRectF(r.left() + 25, r.top(), r.width() - (current ? 38 : 28), r.height()), label, ink,
          11, false);
    if (current) {
        // Green would be hard to see on the focused face, so the tick is white there.
        Tick(p, QRectF(r.right() - 12, r.top() + 8, 8, 7), look == Look::Focused ? Qt::white : kGreen, 1.8);
    }
}

// This and the next function fix the last argument of Magnifier, so that both fit the IconFn
// signature and can be passed as icons.
void ZoomIn(QPainter& p, const QRectF& r, const QColor& c) { Magnifier(p, r, c, true); }
void ZoomOut(QPainter& p, const QRectF& r, const QColor& c) { Magnifier(p, r, c, false); }
void Download(QPainter& p, const QRectF& r, const QColor& c) {
    // The shape is laid out on a grid of 16 units, so it scales with the width; in a box 16 wide
    // one unit is one pixel. The stem ends at 7.5 units and the arrow starts at 7, which leaves no
    // seam between them.
    const qreal u = r.width() / 16;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(r.left() + 6.5 * u, r.top() + 1.5 * u, 3 * u, 6 * u));
    Arrow(p, QRectF(r.left() + 3 * u, r.top() + 7 * u, 10 * u, 6 * u), Dir::Down, c);
    p.drawRect(QRectF(r.left() + 2 * u, r.bottom() - 2.2 * u, 12 * u, 1.6 * u));
}

// A 40 by 40 tool button of the download list: a rounded tile with a big icon and a caption.
void ToolButton(QPainter& p, const QRectF& r, Look look, IconFn icon, const QString& label) {
    Face(p, r.adjusted(1, 1, -1, -1), look, 6);
    const QColor ink = TextColor(look);
    // 11 + 18 + 11 makes 40, so the icon is centred. It ends at 22 and the caption starts at 23.
    icon(p, QRectF(r.left() + 11, r.top() + 4, 18, 18), ink);
    Label(p, QRectF(r.left() + 2, r.top() + 23, r.width() - 4, 14), label, ink, 9, true, false);
}

void MoveUp(QPainter& p, const QRectF& r, const QColor& c) {
    // In a box 18 high this arrow spans 3 to 14 and the one of MoveDown 4 to 15: each sits one
    // pixel further towards the side it points to.
    Arrow(p, QRectF(r.left() + 2, r.top() + 3, r.width() - 4, r.height() - 7), Dir::Up, c);
}
void MoveDown(QPainter& p, const QRectF& r, const QColor& c) {
    Arrow(p, QRectF(r.left() + 2, r.top() + 4, r.width() - 4, r.height() - 7), Dir::Down, c);
}

// A wide button with an icon and a label (80 by 40, 63 or 71 by 20, 81 by 24).
void WideButton(QPainter& p, const QRectF& r, Look look, IconFn icon, const QString& label) {
    Face(p, r.adjusted(0.5, 0.5, -0.5, -0.5), look, r.height() > 30 ? 6 : 4);
    const QColor ink = TextColor(look);
    // An 80 by 40 button gets a 20 pixel icon, one 24 high an 18 pixel icon. The type is named
    // because min cannot deduce one from a qreal and an int.
    const qreal side = std::min<qreal>(r.height() - 6, 20);
    const qreal iconX = r.left() + (r.height() > 30 ? 7 : 4);
    // Small buttons keep their room for the label.
    if (r.width() < 80) {
        icon = nullptr;
    }
    if (icon != nullptr) {
        icon(p, QRectF(iconX, r.center().y() - side / 2, side, side), ink);
    }
    // At 80 by 40 the icon covers 7 to 27, so the label starts at 30 and is 47 wide. Without an
    // icon it starts at 3.
    const qreal textX = icon == nullptr ? r.left() + 3 : iconX + side + 3;
    Label(p, QRectF(textX, r.top(), r.right() - textX - 3, r.height()), label, ink,
          r.height() > 30 ? 13 : 11, true, true);
}

// A page-turn strip (81 by 12) with a chevron.
void PageStrip(QPainter& p, const QRectF& r, Look look, Dir d) {
    // Any look but Focused gets the normal face, while the arrow takes its colour from the look as
    // passed. The callers below use just these two looks, so face and arrow agree.
    Face(p, r, look == Look::Focused ? Look::Focused : Look::Normal, 3);
    Arrow(p, QRectF(r.center().x() - 5, r.top() + 3, 10, 6), d, TextColor(look));
}

void TabFace(QPainter& p, const QRectF& r, bool focused) {
    QPainterPath tab;
    // The shape reaches 4 pixels below the rectangle and the clip cuts it there, which removes the
    // bottom outline and most of the lower rounding: the tab looks open towards what lies under
    // it.
    tab.addRoundedRect(r.adjusted(1, 3, -1, 4), 6, 6);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, focused ? QColor(84, 196, 242) : QColor(60, 98, 160));
    g.setColorAt(1, focused ? QColor(22, 128, 200) : kNavy);
    p.setClipRect(r);
    p.setPen(QPen(focused ? QColor(14, 92, 158) : kNavyDark, 1));
    p.setBrush(g);
    p.drawPath(tab);
    // Switches clipping off entirely rather than back to an earlier clip; the restore in PaintSlot
    // brings back the caller's.
    p.setClipping(false);
}

void SideArrow(QPainter& p, const QRectF& r, Dir d) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(60, 98, 160));
    g.setColorAt(1, kNavy);
    p.fillRect(r, g);
    Chevron(p, QRectF(r.left() + 2.5, r.center().y() - 6, 5, 12), d, Qt::white, 1.8);
}

void DefaultCover(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(236, 242, 250));
    g.setColorAt(1, QColor(196, 212, 234));
    p.setPen(QPen(QColor(140, 160, 190), 1));
    p.setBrush(g);
    // A pen 1 wide is centred on its path, so moving the path in by half a pixel keeps the whole
    // line inside the rectangle. The same inset is used for the other outlines here.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    // The darker strip at the left, just inside the outline, reads as the spine of the book.
    p.fillRect(QRectF(r.left() + 1, r.top() + 1, 5, r.height() - 2), QColor(120, 145, 185));
    OpenBook(p, QRectF(r.left() + 16, r.top() + 16, 32, 32), QColor(100, 125, 170));
    Label(p, QRectF(r.left() + 6, r.bottom() - 26, r.width() - 8, 12), "No cover", QColor(90, 110, 150), 9);
}

void Frame(QPainter& p, const QRectF& r, qreal border) {
    QPainterPath outer;
    outer.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    QPainterPath inner;
    inner.addRect(r.adjusted(border, border, -border, -border));
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(250, 252, 255));
    g.setColorAt(1, QColor(170, 190, 220));
    p.setPen(QPen(QColor(110, 130, 165), 1));
    p.setBrush(g);
    // Subtracting the inner rectangle leaves a ring, so the middle is not painted and whatever the
    // frame is laid over stays visible.
    p.drawPath(outer.subtracted(inner));
    p.setPen(QPen(QColor(120, 140, 175), 1));
    p.setBrush(Qt::NoBrush);
    // With a border of 5 this line covers the pixel from 4 to 5, right beside the opening and not
    // over it.
    p.drawRect(r.adjusted(border - 0.5, border - 0.5, -border + 0.5, -border + 0.5));
}

void CornerRibbon(QPainter& p, const QRectF& r) {
    QPolygonF ribbon;
    // Five points; the fourth lies 4 pixels above the bottom edge and cuts the notch. drawPolygon
    // closes the shape by itself.
    ribbon << r.topLeft() << r.topRight() << r.bottomRight() << QPointF(r.center().x(), r.bottom() - 4)
           << r.bottomLeft();
    p.setPen(QPen(kRed.darker(125), 1));
    p.setBrush(kRed);
    p.drawPolygon(ribbon);
}

void CheckBox(QPainter& p, const QRectF& r, bool checked) {
    // The box stays 12 by 12 at the left edge and is centred by height, so a larger rectangle only
    // adds empty room around it.
    const QRectF box(r.left() + 0.5, r.center().y() - 6, 12, 12);
    p.setPen(QPen(kNavy, 1));
    p.setBrush(checked ? kAccent : QColor(Qt::white));
    p.drawRoundedRect(box, 2, 2);
    if (checked) {
        Tick(p, box.adjusted(2.5, 3, -2.5, -3), Qt::white, 1.8);
    }
}

void Radio(QPainter& p, const QRectF& r, bool on) {
    p.setPen(QPen(kNavy, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    if (on) {
        // Without this the dot would get the ring's navy outline as well.
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(r.adjusted(3, 3, -3, -3));
    }
}

void PageTurn(QPainter& p, const QRectF& r, Dir d) {
    p.setPen(QPen(kNavyDark, 1));
    // The alpha of 220 lets a little of the page below show through the plate.
    p.setBrush(QColor(33, 61, 111, 220));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    Arrow(p, QRectF(r.center().x() - 3.5, r.center().y() - 4.5, 7, 9), d, Qt::white);
}

// Tiny arrow icons (9 by 9, 9 by 5, 5 by 9): a solid triangle inside the box.
void TinyArrow(QPainter& p, const QRectF& r, Dir d, const QColor& c) {
    const bool vertical = d == Dir::Up || d == Dir::Down;
    // The limits make the triangle the same size in all three boxes: 8 by 4.5 when it points up or
    // down in 9 by 9 or 9 by 5, and 4.5 by 8 when it points sideways in 5 by 9. Half the size is
    // then taken off the centre to place it.
    const qreal w = vertical ? std::min<qreal>(r.width() - 1, 8) : std::min<qreal>(r.width(), 4.5);
    const qreal h = vertical ? std::min<qreal>(r.height(), 4.5) : std::min<qreal>(r.height() - 1, 8);
    Arrow(p, QRectF(r.center().x() - w / 2, r.center().y() - h / 2, w, h), d, c);
}

void ScrollArrow(QPainter& p, const QRectF& r, Dir d, bool pressed) {
    p.fillRect(r, pressed ? QColor(22, 128, 200) : QColor(200, 215, 235));
    TinyArrow(p, r.adjusted(1, 1, -1, -1), d, pressed ? Qt::white : kNavy);
}

// One of the three pieces of the scroll thumb: 0 top cap, 1 middle, 2 bottom cap.
void ThumbPiece(QPainter& p, const QRectF& r, int piece, bool pressed) {
    const QColor fill = pressed ? QColor(22, 128, 200) : QColor(96, 130, 185);
    const QColor edge = pressed ? QColor(14, 92, 158) : kNavy;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The middle has edge lines at its sides but none at the top or bottom, so copies placed one
    // under another join without a seam. The pale line across its centre is repeated with each
    // copy.
    if (piece == 1) {
        p.fillRect(r.adjusted(1, 0, -1, 0), fill);
        p.fillRect(QRectF(r.left(), r.top(), 1, r.height()), edge);
        p.fillRect(QRectF(r.right() - 1, r.top(), 1, r.height()), edge);
        p.fillRect(QRectF(r.left() + 2, r.center().y() - 0.5, r.width() - 4, 1), QColor(255, 255, 255, 150));
        return;
    }
    // A cap leaves its outermost columns unpainted, which rounds the corners of the thumb. The
    // strip of fill lies on the second row of the top cap and on the first row of the bottom cap;
    // in caps 2 pixels high that is the side facing the middle piece.
    p.fillRect(r.adjusted(1, 0, -1, 0), edge);
    p.fillRect(piece == 0 ? QRectF(r.left() + 2, r.top() + 1, r.width() - 4, 1)
                          : QRectF(r.left() + 2, r.top(), r.width() - 4, 1),
               fill);
}

void SoftButton(QPainter& p, const QRectF& r, bool focused) {
    Face(p, r, focused ? Look::Focused : Look::Dark, 5);
}

void SoftBar(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(52, 86, 142));
    g.setColorAt(1, kNavyDark);
    p.fillRect(r, g);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), QColor(120, 150, 200));
}

void TitleBar(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(60, 98, 160));
    g.setColorAt(1, kNavy);
    p.fillRect(r, g);
    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), kAccent);
}

// Menu texts are white on both tiles, so the selected one is the focused tab's blue, not a light one.
void MenuTile(QPainter& p, const QRectF& r, bool selected) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, selected ? QColor(76, 187, 236) : QColor(52, 86, 142));
    g.setColorAt(1, selected ? QColor(23, 129, 201) : kNavyDark);
    p.fillRect(r, g);
    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), selected ? kAccent : QColor(14, 28, 56));
}

void Field(QPainter& p, const QRectF& r, bool focused) {
    // The focused outline is 2 wide, so it reaches 1 pixel to either side of its path; the inset
    // of 1 below keeps it within the rectangle.
    p.setPen(QPen(focused ? kAccent : QColor(160, 175, 200), focused ? 2 : 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 4, 4);
    p.setPen(QPen(focused ? kAccent : QColor(200, 210, 225), 1));
    // A short upright line near the left edge, like a text cursor; it takes the accent colour when
    // the field has the focus.
    p.drawLine(QPointF(r.left() + 6, r.top() + 5), QPointF(r.left() + 6, r.bottom() - 5));
}

void DropDown(QPainter& p, const QRectF& r) {
    Face(p, r, Look::Normal, 3);
    Arrow(p, QRectF(r.center().x() - 4, r.center().y() - 2, 8, 5), Dir::Down, kNavy);
}

void CloseButton(QPainter& p, const QRectF& r) {
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(20, 20, 20, 200));
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    Cross(p, r.adjusted(5, 5, -5, -5), Qt::white, 1.6);
}

void BusyRing(QPainter& p, const QRectF& r, int step) { Spinner(p, r, step, 6); }

// PaintReader also uses the result as a test: an empty label means the slot is no menu face. A new
// menu face therefore needs an entry here, or it never reaches MenuFace.
QString FaceLabel(uint16_t slot) {
    switch (slot) {
    case 10: case 11: return "Home";
    case 12: case 13: return "About";
    case 14: case 15: return "Contents";
    case 16: case 17: return "Zoom in";
    case 18: case 19: return "Bookmarks";
    case 20: case 21: return "Share";
    case 22: case 23: return "Exit";
    case 25: case 26: return "Pages";
    case 27: case 28: case 30: case 57: return "Page view";
    // One label can serve several looks: 31 is focused, 32 normal, and 29 and 56 are disabled.
    // FaceLook makes that choice.
    case 29: case 31: case 32: case 56: return "Text view";
    case 40: case 41: return "Zoom out";
    case 76: return "Zoom";
    default: break;
    }
    return QString();
}

IconFn FaceIcon(uint16_t slot) {
    switch (slot) {
    case 10: case 11: return Home;
    case 12: case 13: return Info;
    case 14: case 15: return Contents;
    case 16: case 17: case 76: return ZoomIn;
    case 18: case 19: return Bookmark;
    case 20: case 21: return Envelope;
    case 22: case 23: return Door;
    case 25: case 26: case 27: case 28: case 30: case 57: return Page;
    case 40: case 41: return ZoomOut;
    default: break;
    }
    // The text view slots 29, 31, 32 and 56 have a label but no case above, so they get their icon
    // here.
    return TextLines;
}

// Reader faces: even slots up to 24 are focused, odd ones normal; see the menu tables.
Look FaceLook(uint16_t slot) {
    // Slots that do not follow the even and odd rule must be listed. 25 is focused and 26 normal,
    // the reverse of 10 and 11; a new face above 24 left out here would be decided by its parity.
    switch (slot) {
    case 29: case 30: case 56: case 57: case 76: return Look::Disabled;
    case 25: case 27: case 31: case 40: return Look::Focused;
    case 26: case 28: case 32: case 39: case 41: return Look::Normal;
    default: break;
    }
    return slot % 2 == 0 ? Look::Focused : Look::Normal;
}

bool PaintReader(QPainter& p, uint16_t slot, const QRectF& r) {
    // These two have no label, so the menu test below would pass them over. They are narrow faces
    // that carry just the bookmark icon.
    if (slot == 24 || slot == 39) {
        Face(p, r, FaceLook(slot), 3);
        Bookmark(p, QRectF(r.left() + 1, r.top() + 6, 12, 12), slot == 24 ? Qt::white : kAccent);
        return true;
    }
    // The range alone is not enough: 33, 37 and 71 lie inside it but have no label and go on to
    // the switch. Slots 25 and 26 are the ones drawn with the tick of the current choice.
    if (slot >= 10 && slot <= 76 && !FaceLabel(slot).isEmpty()) {
        MenuFace(p, r, FaceLook(slot), FaceIcon(slot), FaceLabel(slot), slot == 25 || slot == 26);
        return true;
    }
    switch (slot) {
    case 33: Pointer(p, r, true); return true;
    case 35: Pointer(p, r, false); return true;
    case 37:
        Face(p, r, Look::Dark, 3);
        Hamburger(p, r.adjusted(2, 2, -2, -2), Qt::white);
        return true;
    case 42: case 43:
        Face(p, r, Look::Dark, 3);
        // The two slots differ in one argument: 42 gets the zoom-in glass, 43 the zoom-out one.
        Magnifier(p, r.adjusted(1.5, 1.5, -1.5, -1.5), Qt::white, slot == 42);
        return true;
    case 71:
        Face(p, r, Look::Focused, 7);
        Label(p, r.adjusted(2, 0, -12, 0), "Go", Qt::white, 11);
        Arrow(p, QRectF(r.right() - 13, r.top() + 4, 5, 7), Dir::Right, Qt::white);
        return true;
    // The order matters: PageTurn fills the plate, and the white symbol has to go on top of it.
    case 77: PageTurn(p, r, Dir::Left); FirstPage(p, r.adjusted(2, 3, -2, -3), Qt::white); return true;
    case 79: Page(p, r, kNavy); return true;
    default: break;
    }
    return false;
}

bool PaintMain(QPainter& p, uint16_t slot, const QRectF& r) {
    switch (slot) {
    case 100: TabFace(p, r, true); return true;
    case 105: TabFace(p, r, false); return true;
    case 104:
        // The arrow ends 4 pixels above the bottom, exactly where the bar begins, and both are
        // centred 12 pixels from the left, so they join into one mark.
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(r.left() + 2, r.bottom() - 4, 20, 3), 1.5, 1.5);
        Arrow(p, QRectF(r.left() + 8, r.bottom() - 9, 8, 5), Dir::Up, kAccent);
        return true;
    case 102: SideArrow(p, r, Dir::Right); return true;
    case 103: SideArrow(p, r, Dir::Left); return true;
    case 106: Clock(p, r, QColor(120, 120, 120)); return true;
    case 107: Download(p, r, kGreen); return true;
    case 133: DefaultCover(p, r); return true;
    case 108: Frame(p, r, 5); return true;
    case 110: CornerRibbon(p, r); return true;
    case 112: Frame(p, r, 3); return true;
    // In the tool buttons from 114 to 125 the even slot is the focused one. Other groups differ,
    // as the page strips from 129 put the normal look first, so look and slot are spelled out case
    // by case.
    case 114: ToolButton(p, r, Look::Focused, Play, "Start"); return true;
    case 115: ToolButton(p, r, Look::Normal, Play, "Start"); return true;
    case 116: ToolButton(p, r, Look::Focused, Trash, "Delete"); return true;
    case 117: ToolButton(p, r, Look::Normal, Trash, "Delete"); return true;
    case 118: ToolButton(p, r, Look::Focused, OpenBook, "Open"); return true;
    case 119: ToolButton(p, r, Look::Normal, OpenBook, "Open"); return true;
    case 120: ToolButton(p, r, Look::Focused, Pause, "Pause"); return true;
    case 121: ToolButton(p, r, Look::Normal, Pause, "Pause"); return true;
    case 122: ToolButton(p, r, Look::Focused, MoveUp, "Up"); return true;
    case 123: ToolButton(p, r, Look::Normal, MoveUp, "Up"); return true;
    case 124: ToolButton(p, r, Look::Focused, MoveDown, "Down"); return true;
    case 125: ToolButton(p, r, Look::Normal, MoveDown, "Down"); return true;
    case 129: PageStrip(p, r, Look::Normal, Dir::Up); return true;
    case 130: PageStrip(p, r, Look::Focused, Dir::Up); return true;
    case 131: PageStrip(p, r, Look::Normal, Dir::Down); return true;
    case 132: PageStrip(p, r, Look::Focused, Dir::Down); return true;
    // Sets of three run focused, normal, disabled; the pairs further down have no disabled form.
    case 134: WideButton(p, r, Look::Focused, Key, "Password"); return true;
    case 135: WideButton(p, r, Look::Normal, Key, "Password"); return true;
    case 136: WideButton(p, r, Look::Disabled, Key, "Password"); return true;
    case 138: WideButton(p, r, Look::Focused, Phone, "Mobile no."); return true;
    case 139: WideButton(p, r, Look::Normal, Phone, "Mobile no."); return true;
    case 140: WideButton(p, r, Look::Disabled, Phone, "Mobile no."); return true;
    // With no icon the label begins 3 pixels from the left edge and has the whole width.
    case 142: WideButton(p, r, Look::Focused, nullptr, "Close"); return true;
    case 143: WideButton(p, r, Look::Normal, nullptr, "Close"); return true;
    case 146: WideButton(p, r, Look::Focused, nullptr, "Subscribe"); return true;
    case 147: WideButton(p, r, Look::Normal, nullptr, "Subscribe"); return true;
    case 148: WideButton(p, r, Look::Focused, nullptr, "Cancel"); return true;
    case 149: WideButton(p, r, Look::Normal, nullptr, "Cancel"); return true;
    case 151: TinyArrow(p, r, Dir::Right, kNavy); return true;
    // Here the normal look comes first, unlike the buttons just above.
    case 153: WideButton(p, r, Look::Normal, OpenBook, "Read"); return true;
    case 154: WideButton(p, r, Look::Focused, OpenBook, "Read"); return true;
    case 155: WideButton(p, r, Look::Normal, Trash, "Remove"); return true;
    case 156: WideButton(p, r, Look::Focused, Trash, "Remove"); return true;
    default: break;
    }
    return false;
}

bool PaintGlobal(QPainter& p, uint16_t slot, const QRectF& r) {
    // Consecutive slots are the frames of one turn: 203 to 206 give steps 0 to 3 of 4, and 224 to
    // 229 below give steps 0 to 5 of 6. Moving a range means moving the number subtracted with it.
    if (slot >= 203 && slot <= 206) {
        Spinner(p, r, slot - 203, 4);
        return true;
    }
    if (slot >= 224 && slot <= 229) {
        BusyRing(p, r, slot - 224);
        return true;
    }
    switch (slot) {
    case 201: MenuTile(p, r, true); return true;
    case 202: MenuTile(p, r, false); return true;
    case 208: CheckBox(p, r, false); return true;
    case 210: CheckBox(p, r, true); return true;
    case 212: Radio(p, r, false); return true;
    case 214: Radio(p, r, true); return true;
    case 216: PageTurn(p, r, Dir::Left); return true;
    case 218: PageTurn(p, r, Dir::Right); return true;
    case 220: Refresh(p, r, kNavy); return true;
    case 222: TinyArrow(p, r, Dir::Up, kAccent); return true;
    case 223: TinyArrow(p, r, Dir::Down, kAccent); return true;
    case 233: TinyArrow(p, r, Dir::Right, kNavy); return true;
    case 235: TinyArrow(p, r, Dir::Left, kNavy); return true;
    case 237: TinyArrow(p, r, Dir::Down, kNavy); return true;
    case 239: TinyArrow(p, r, Dir::Up, kNavy); return true;
    case 241: Field(p, r, true); return true;
    case 242: Field(p, r, false); return true;
    // The soft button faces come in two pairs with the same drawing; the odd slot of each is the
    // focused one.
    case 246: case 248: SoftButton(p, r, false); return true;
    case 247: case 249: SoftButton(p, r, true); return true;
    case 250: SoftBar(p, r); return true;
    case 251: TitleBar(p, r); return true;
    case 253: ScrollArrow(p, r, Dir::Up, false); return true;
    case 254: ScrollArrow(p, r, Dir::Down, false); return true;
    case 255: ScrollArrow(p, r, Dir::Up, true); return true;
    case 256: ScrollArrow(p, r, Dir::Down, true); return true;
    case 257: ThumbPiece(p, r, 0, false); return true;
    case 258: ThumbPiece(p, r, 1, false); return true;
    case 259: ThumbPiece(p, r, 2, false); return true;
    // The pressed thumb repeats the three pieces of 257 to 259 from 262 on; the slots in between
    // do not belong to the thumb.
    case 262: ThumbPiece(p, r, 0, true); return true;
    case 263: ThumbPiece(p, r, 1, true); return true;
    case 264: ThumbPiece(p, r, 2, true); return true;
    case 260: CloseButton(p, r); return true;
    case 266: Face(p, r, Look::Dark, 5); return true;
    case 267: Face(p, r, Look::Focused, 5); return true;
    case 268: Badge(p, r, '?'); return true;
    case 269: Badge(p, r, '!'); return true;
    case 270: Badge(p, r, 'i'); return true;
    case 271: Badge(p, r, 'v'); return true;
    case 273: DropDown(p, r); return true;
    default: break;
    }
    return false;
}

} // namespace

void PaintSlot(QPainter& p, uint16_t slot, const QRectF& r) {
    // Covers the render hints too, so the caller's painter comes back as it was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The chain stops at the first painter that returns true. The slots they know do not overlap
    // (10 to 79, 100 to 156, 201 to 273), so their order does not change the result; a number
    // added to two of them would go to the earlier one.
    if (!PaintReader(p, slot, r) && !PaintMain(p, slot, r) && !PaintGlobal(p, slot, r)) {
        // A slot without art, such as 0, still gets a visible face instead of being left blank.
        Face(p, r, Look::Normal, 2);
    }
    p.restore();
}

QImage PaintLogo(int w, int h) {
    QImage logo(w, h, QImage::Format_RGB32);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(60, 110, 180));
    g.setColorAt(0.6, kNavy);
    g.setColorAt(1, kNavyDark);
    // A new QImage starts with undefined pixels, so the gradient has to cover the whole of it
    // before anything else is drawn.
    p.fillRect(logo.rect(), g);
    // The disc hangs from the top by a share of the height, and the two titles hang from the disc.
    // At 240 by 320 it spans 76.8 to 172.8, the name starts at 194.8 and the line below it at
    // 230.8.
    const QRectF mark(w / 2.0 - 48, h * 0.24, 96, 96);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 36));
    // A faint white ring 14 pixels wider on each side; the solid disc is drawn over its middle, so
    // this has to come first.
    p.drawEllipse(mark.adjusted(-14, -14, 14, 14));
    p.setBrush(Qt::white);
    p.drawEllipse(mark);
    OpenBook(p, mark.adjusted(16, 14, -16, -18), kNavy);
    p.setBrush(kAccent);
    // Drawn after the book so that it lies over the fold, 3 pixels wide on the centre line.
    p.drawRect(QRectF(mark.center().x() - 1.5, mark.top() + 28, 3, 42));
    Label(p, QRectF(0, mark.bottom() + 22, w, 34), "Korvalen", Qt::white, 30);
    Label(p, QRectF(0, mark.bottom() + 58, w, 18), "Magazines \u00B7 Newspapers \u00B7 Books",
          kSky, 12, true, false);
    p.setBrush(kAccent);
    // This bar and the text under it are measured from the bottom edge, not from the disc. At a
    // height of 320 they start at 274 and 282, clear of the titles, which end at 248.8; a much
    // lower picture would bring the two groups together.
    p.drawRoundedRect(QRectF(w / 2.0 - 30, h - 46, 60, 4), 2, 2);
    Label(p, QRectF(0, h - 38, w, 16), "Starting\u2026", QColor(200, 215, 235), 11, true, false);
    return logo;
}
