/*
 * Draws the vector shapes the skin is built from: button faces, fitted text, arrows and small
 * icons, straight onto a caller's painter. Many icons shrink their rectangle to a centred square
 * with Square and place points in units of one sixteenth of its side, so they keep their
 * proportions at any size. Door, Play, Refresh, FirstPage and Badge reuse Arrow, Chevron or Tick
 * for a part. Functions set the pen and brush their shapes need and do not restore them, so a
 * caller must not count on its own pen, brush or font afterwards. Render hints such as
 * antialiasing stay as the caller set them.
 */
#include "tools/skingen/SkinIcons.h"

#include "core/KJScreenImage.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace skin {

const QColor kNavy(33, 61, 111);
const QColor kNavyDark(20, 38, 72);
const QColor kSky(209, 231, 254);
// Also the colour of the Spinner dots, of the link disc in Pointer and of a Badge whose kind has
// no colour of its own, so a change here shows in all three.
const QColor kAccent(32, 173, 229);
const QColor kInk(17, 17, 17);
const QColor kGreen(46, 160, 80);
const QColor kRed(214, 64, 52);
const QColor kAmber(240, 170, 20);
const QColor kMuted(150, 150, 150);

namespace {
// Round caps and joins keep line ends and corners soft, but a stroke reaches half its width beyond
// its end points. Shapes that must stay inside their rectangle need that much margin.
QPen Stroke(const QColor& c, qreal w) {
    QPen pen(c, w);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

qreal Side(const QRectF& r) { return std::min(r.width(), r.height()); }

// The square of side s centred in r.
QRectF Square(const QRectF& r, qreal inset = 0) {
    // The inset is taken off both sides, so it must stay below half the shorter side or the square
    // comes out empty or inverted. A 20 by 16 rectangle with inset 1 gives a side of 14, centred
    // both ways.
    const qreal s = Side(r) - 2 * inset;
    return QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
}
} // namespace

QColor TextColor(Look look) {
    switch (look) {
    case Look::Normal:
        return kNavy;
    case Look::Disabled:
        return QColor(160, 160, 160);
    case Look::Focused:
    case Look::Dark:
        break;
    }
    // Focused and Dark faces are both deep colours, so they share white text. The return stands
    // after the switch so that a value outside the enum still gets a colour.
    return Qt::white;
}

void Face(QPainter& p, const QRectF& r, Look look, qreal radius) {
    QColor top, bottom, border;
    switch (look) {
    case Look::Normal:
        top = QColor(250, 252, 255), bottom = QColor(214, 228, 246), border = QColor(140, 165, 200);
        break;
    case Look::Focused:
        top = QColor(84, 196, 242), bottom = QColor(22, 128, 200), border = QColor(14, 92, 158);
        break;
    case Look::Disabled:
        top = QColor(240, 240, 240), bottom = QColor(218, 218, 218), border = QColor(195, 195, 195);
        break;
    case Look::Dark:
        top = QColor(60, 98, 160), bottom = QColor(24, 46, 88), border = QColor(14, 28, 56);
        break;
    }
    // The gradient runs between the corners of r itself, so the shading spans the full height
    // whatever the size of the face.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(border, 1));
    p.setBrush(g);
    // A pen one unit wide is centred on the path. Moving the path in by half a unit keeps the
    // border inside r and, when r has whole coordinates, fills exactly one row or column of pixels
    // instead of blurring over two.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, look == Look::Disabled ? 60 : 110), 1));
    p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
}

void Label(QPainter& p, const QRectF& r, const QString& text, const QColor& c, int px,
           bool centred, bool bold) {
    QFont font = KJScreenImage::Font(px);
    // Bold has to be set before the width is measured, since bold text is usually wider and would
    // otherwise overrun r.
    font.setBold(bold);
    // Shrinks the text one pixel at a time until it fits the width; height is not checked. The
    // size never drops below 6 here, so very long text can still be wider than r, and a px of 6 or
    // less is used as given.
    while (px > 6 && QFontMetricsF(font).horizontalAdvance(text) > r.width()) {
        font.setPixelSize(--px);
    }
    p.setFont(font);
    p.setPen(c);
    p.drawText(r, (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, text);
}

// The triangle fills r exactly, with its tip at the middle of the side it points to. It has no
// outline, so nothing spills over, and r need not be square: callers set the slimness through its
// shape.
void Arrow(QPainter& p, const QRectF& r, Dir d, const QColor& c) {
    const QRectF s = r;
    QPolygonF tri;
    switch (d) {
    case Dir::Up:
        tri << QPointF(s.left(), s.bottom()) << QPointF(s.center().x(), s.top())
            << QPointF(s.right(), s.bottom());
        break;
    case Dir::Down:
        tri << QPointF(s.left(), s.top()) << QPointF(s.center().x(), s.bottom())
            << QPointF(s.right(), s.top());
        break;
    case Dir::Left:
        tri << QPointF(s.right(), s.top()) << QPointF(s.left(), s.center().y())
            << QPointF(s.right(), s.bottom());
        break;
    case Dir::Right:
        tri << QPointF(s.left(), s.top()) << QPointF(s.right(), s.center().y())
            << QPointF(s.left(), s.bottom());
        break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(tri);
}

// Takes the same three corners as Arrow but strokes them as an open line, so the tip and ends
// stick out of r by about half of width.
void Chevron(QPainter& p, const QRectF& r, Dir d, const QColor& c, qreal width) {
    QPolygonF line;
    switch (d) {
    case Dir::Up:
        line << QPointF(r.left(), r.bottom()) << QPointF(r.center().x(), r.top())
             << QPointF(r.right(), r.bottom());
        break;
    case Dir::Down:
        line << QPointF(r.left(), r.top()) << QPointF(r.center().x(), r.bottom())
             << QPointF(r.right(), r.top());
        break;
    case Dir::Left:
        line << QPointF(r.right(), r.top()) << QPointF(r.left(), r.center().y())
             << QPointF(r.right(), r.bottom());
        break;
    case Dir::Right:
        line << QPointF(r.left(), r.top()) << QPointF(r.right(), r.center().y())
             << QPointF(r.left(), r.bottom());
        break;
    }
    p.setPen(Stroke(c, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
}

void Home(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    QPolygonF roof;
    roof << QPointF(s.left() + u, s.top() + 8 * u) << QPointF(s.center().x(), s.top() + u)
         << QPointF(s.right() - u, s.top() + 8 * u);
    p.setPen(Stroke(c, 1.6 * u));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(roof);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath body;
    body.addRect(QRectF(s.left() + 3.5 * u, s.top() + 7.5 * u, 9 * u, 7 * u));
    QPainterPath door;
    door.addRect(QRectF(s.center().x() - 1.3 * u, s.top() + 10 * u, 2.6 * u, 4.5 * u));
    // The door is cut out of the wall rather than painted over it, so whatever lies behind the
    // icon shows through and no background colour is needed.
    p.drawPath(body.subtracted(door));
}

void Contents(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 4; ++i) {
        // Rows start at 2.5, 5.8, 9.1 and 12.4 units, and the last dot ends at 14.6, inside the
        // 16. The bar is 0.6 units thinner than the dot, hence the 0.3 shift that centres it on
        // the dot.
        const qreal y = s.top() + (2.5 + 3.3 * i) * u;
        p.drawEllipse(QRectF(s.left() + u, y, 2.2 * u, 2.2 * u));
        p.drawRoundedRect(QRectF(s.left() + 4.5 * u, y + 0.3 * u, 10.5 * u, 1.6 * u), u / 2, u / 2);
    }
}

void Magnifier(QPainter& p, const QRectF& r, const QColor& c, bool plus) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    const QRectF lens(s.left() + u, s.top() + u, 10 * u, 10 * u);
    p.setPen(Stroke(c, 1.8 * u));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(lens);
    p.setPen(Stroke(c, 2.6 * u));
    // The lens has its centre at 6 and radius 5. The handle starts at (10, 10), about 5.7 units
    // from that centre and so within the thickness of the ring, which leaves no gap between them.
    p.drawLine(QPointF(s.left() + 10 * u, s.top() + 10 * u), QPointF(s.right() - 1.5 * u, s.bottom() - 1.5 * u));
    p.setPen(Stroke(c, 1.5 * u));
    const QPointF m = lens.center();
    // The horizontal bar is drawn in both cases: alone it reads as a minus, and plus adds the
    // upright.
    p.drawLine(QPointF(m.x() - 2.6 * u, m.y()), QPointF(m.x() + 2.6 * u, m.y()));
    if (plus) {
        p.drawLine(QPointF(m.x(), m.y() - 2.6 * u), QPointF(m.x(), m.y() + 2.6 * u));
    }
}

void Bookmark(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    QPolygonF ribbon;
    // The fourth point lies 4.5 units above the bottom edge while its neighbours lie 1 above,
    // which cuts the notch into the ribbon's end.
    ribbon << QPointF(s.left() + 4 * u, s.top() + u) << QPointF(s.right() - 4 * u, s.top() + u)
           << QPointF(s.right() - 4 * u, s.bottom() - u) << QPointF(s.center().x(), s.bottom() - 4.5 * u)
           << QPointF(s.left() + 4 * u, s.bottom() - u);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(ribbon);
}

void Envelope(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    const QRectF body(s.left() + u, s.top() + 3.5 * u, 14 * u, 9 * u);
    p.setPen(Stroke(c, 1.4 * u));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, u, u);
    QPolygonF flap;
    // The flap starts one unit in from the top corners, the same as the corner radius, and dips
    // half a unit below the middle of the body.
    flap << body.topLeft() + QPointF(u, u) << QPointF(body.center().x(), body.center().y() + u / 2)
         << body.topRight() + QPointF(-u, u);
    p.drawPolyline(flap);
}

void Door(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    p.setPen(Stroke(c, 1.5 * u));
    p.setBrush(Qt::NoBrush);
    QPolygonF frame;
    // The frame is left open on the right between 4 and 12 units down, so that the arrow's shaft,
    // at 8, can pass through without crossing a line.
    frame << QPointF(s.left() + 8 * u, s.top() + 4 * u) << QPointF(s.left() + 8 * u, s.top() + 1.5 * u)
          << QPointF(s.left() + 1.5 * u, s.top() + 1.5 * u) << QPointF(s.left() + 1.5 * u, s.bottom() - 1.5 * u)
          << QPointF(s.left() + 8 * u, s.bottom() - 1.5 * u) << QPointF(s.left() + 8 * u, s.bottom() - 4 * u);
    p.drawPolyline(frame);
    p.drawLine(QPointF(s.left() + 5.5 * u, s.center().y()), QPointF(s.right() - 1.5 * u, s.center().y()));
    // The chevron's right edge is 1.5 units from the square's side, exactly where the shaft ends,
    // so tip and shaft meet. Change both together.
    Chevron(p, QRectF(s.right() - 5 * u, s.center().y() - 3.5 * u, 3.5 * u, 7 * u), Dir::Right, c, 1.5 * u);
}

void Info(QPainter& p, const QRectF& r, const QColor& c) {
    // With a 16 pixel rectangle the inset leaves 14, so one unit is one pixel and the outer half
    // of the ring's stroke, 0.7, fits in the margin. The unit is a fourteenth here for that
    // reason.
    const QRectF s = Square(r, 1);
    const qreal u = s.width() / 14;
    p.setPen(Stroke(c, 1.4 * u));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(s);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(s.center().x() - u, s.top() + 3 * u, 2 * u, 2 * u));
    p.drawRect(QRectF(s.center().x() - 0.9 * u, s.top() + 6 * u, 1.8 * u, 5 * u));
}

void Page(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    QPolygonF sheet;
    sheet << QPointF(s.left() + 3 * u, s.top() + u) << QPointF(s.left() + 10 * u, s.top() + u)
          << QPointF(s.right() - 3 * u, s.top() + 4 * u) << QPointF(s.right() - 3 * u, s.bottom() - u)
          << QPointF(s.left() + 3 * u, s.bottom() - u);
    p.setPen(Stroke(c, 1.3 * u));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(sheet);
    // Closes the slanted corner into a folded triangle; its two ends are the outline's own points
    // at (10, 1) and (13, 4), so they must move with the outline.
    p.drawPolyline(QPolygonF() << QPointF(s.left() + 10 * u, s.top() + u)
                               << QPointF(s.left() + 10 * u, s.top() + 4 * u)
                               << QPointF(s.right() - 3 * u, s.top() + 4 * u));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(s.left() + 5 * u, s.top() + 7 * u, 6 * u, 3 * u));
    p.drawRect(QRectF(s.left() + 5 * u, s.top() + 11.5 * u, 6 * u, 1.2 * u));
}

void TextLines(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Widths in units; the short last line makes it look like the end of a paragraph.
    const qreal widths[] = {13, 11, 13, 8};
    for (int i = 0; i < 4; ++i) {
        p.drawRoundedRect(QRectF(s.left() + 1.5 * u, s.top() + (2.5 + 3.3 * i) * u, widths[i] * u, 1.7 * u),
                          u / 2, u / 2);
    }
}

// Uses r as it is, without squaring it, and the stroke spills over by about half of width. The low
// point sits at 38% across, giving a short left arm and a long right one.
void Tick(QPainter& p, const QRectF& r, const QColor& c, qreal width) {
    p.setPen(Stroke(c, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF() << QPointF(r.left(), r.top() + r.height() * 0.55)
                               << QPointF(r.left() + r.width() * 0.38, r.bottom())
                               << QPointF(r.right(), r.top()));
}

void Cross(QPainter& p, const QRectF& r, const QColor& c, qreal width) {
    p.setPen(Stroke(c, width));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void Play(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    // The triangle's box runs from 25% to 85% of the width, right of centre on purpose: a
    // triangle's weight lies a third of the way from its base, here at 45%, so a centred box would
    // look shifted left.
    Arrow(p, QRectF(s.left() + s.width() * 0.25, s.top() + s.height() * 0.15, s.width() * 0.6,
                    s.height() * 0.7),
          Dir::Right, c);
}

void Pause(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(s.left() + 3.5 * u, s.top() + 2.5 * u, 3 * u, 11 * u), u / 2, u / 2);
    p.drawRoundedRect(QRectF(s.right() - 6.5 * u, s.top() + 2.5 * u, 3 * u, 11 * u), u / 2, u / 2);
}

void Trash(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(s.left() + 2 * u, s.top() + 2.5 * u, 12 * u, 1.8 * u), u / 2, u / 2);
    // The handle ends at 2.8 units and the lid begins at 2.5, so they overlap and no seam shows.
    p.drawRect(QRectF(s.left() + 6 * u, s.top() + 1 * u, 4 * u, 1.8 * u));
    QPolygonF can;
    can << QPointF(s.left() + 3 * u, s.top() + 5 * u) << QPointF(s.right() - 3 * u, s.top() + 5 * u)
        << QPointF(s.right() - 4 * u, s.bottom() - u) << QPointF(s.left() + 4 * u, s.bottom() - u);
    QPainterPath body;
    body.addPolygon(can);
    QPainterPath cuts;
    for (int i = 0; i < 3; ++i) {
        // The slots start at 5.2, 7.5 and 9.8 units and are one wide, which leaves 5.2 units on
        // either side and keeps them symmetrical.
        cuts.addRect(QRectF(s.left() + (5.2 + 2.3 * i) * u, s.top() + 7 * u, u, 6 * u));
    }
    // The can's polygon is not closed explicitly; path subtraction treats it as a closed area. The
    // slots become real holes that show the background.
    p.drawPath(body.subtracted(cuts));
}

void OpenBook(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    p.setPen(Stroke(c, 1.3 * u));
    p.setBrush(Qt::NoBrush);
    const QPointF spineTop(s.center().x(), s.top() + 4 * u);
    const QPointF spineBottom(s.center().x(), s.bottom() - 2 * u);
    QPainterPath left;
    left.moveTo(spineTop);
    left.cubicTo(s.left() + 6 * u, s.top() + 2 * u, s.left() + 3 * u, s.top() + 2.5 * u, s.left() + u, s.top() + 3.5 * u);
    left.lineTo(s.left() + u, s.bottom() - 3.5 * u);
    left.cubicTo(s.left() + 3 * u, s.bottom() - 4.5 * u, s.left() + 6 * u, s.bottom() - 4 * u, spineBottom.x(), spineBottom.y());
    p.drawPath(left);
    QTransform mirror;
    // Maps x to twice the centre minus x, so a page edge at 1 unit lands at 15. The translation
    // has to come before the scale, because Qt applies the later call to the points first.
    mirror.translate(2 * s.center().x(), 0);
    mirror.scale(-1, 1);
    p.drawPath(mirror.map(left));
    p.drawLine(spineTop, spineBottom);
}

void Clock(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r, 0.5);
    // An eighth of the side would fall under one pixel on faces smaller than 8, so the width is
    // held at 1 to keep the lines visible.
    p.setPen(Stroke(c, std::max<qreal>(1.0, s.width() / 8)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(s);
    const QPointF m = s.center();
    p.drawLine(m, QPointF(m.x(), s.top() + s.height() * 0.25));
    p.drawLine(m, QPointF(s.left() + s.width() * 0.72, m.y()));
}

void Refresh(QPainter& p, const QRectF& r, const QColor& c) {
    // The inset follows the width of r, so r should be about square; a rectangle four times as
    // wide as high would leave nothing. For 16 by 16 the circle is 12 wide and one unit is one
    // pixel.
    const QRectF s = Square(r, r.width() / 8);
    const qreal u = s.width() / 12;
    p.setPen(Stroke(c, 1.6 * u));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // runs from 60 to 340 degrees and leaves an 80 degree gap at the right for the arrow head.
    p.drawArc(s, 60 * 16, 280 * 16);
    // The point of the circle at 60 degrees, where the arc starts. The sine is subtracted because
    // y grows downwards. Change the start angle above and this one together.
    const QPointF tip(s.center().x() + s.width() / 2 * std::cos(M_PI / 3),
                      s.center().y() - s.height() / 2 * std::sin(M_PI / 3));
    Arrow(p, QRectF(tip.x() - 3 * u, tip.y() - 3 * u, 4.5 * u, 5 * u), Dir::Right, c);
}

void Hamburger(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 3; ++i) {
        // The bars start at 3, 7.2 and 11.4 units and the last ends at 13.6. A radius of one unit
        // on a height of 2.2 makes the ends nearly round.
        p.drawRoundedRect(QRectF(s.left() + 1.5 * u, s.top() + (3 + 4.2 * i) * u, 13 * u, 2.2 * u), u, u);
    }
}

void Pointer(QPainter& p, const QRectF& r, bool link) {
    // Works on a grid of 12 by 16 units and takes the smaller scale so the arrow fits both ways.
    // It is anchored at the top left, not centred, so the tip stays one unit in and half a unit
    // down whatever the shape of r.
    const qreal u = std::min(r.width() / 12, r.height() / 16);
    const QPointF o = r.topLeft() + QPointF(u, u * 0.5);
    QPolygonF arrow;
    arrow << o << o + QPointF(0, 13 * u) << o + QPointF(3.2 * u, 10 * u) << o + QPointF(5.5 * u, 14.5 * u)
          << o + QPointF(7.5 * u, 13.5 * u) << o + QPointF(5.3 * u, 9.2 * u) << o + QPointF(9.5 * u, 9.2 * u);
    p.setPen(QPen(link ? kNavyDark : kInk, 1.2));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    if (link) {
        // Measured from the bottom right corner and drawn after the arrow, so the disc covers the
        // part of the tail it overlaps.
        const QRectF badge(r.right() - 9 * u, r.bottom() - 9 * u, 8.5 * u, 8.5 * u);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(kAccent);
        p.drawEllipse(badge);
        p.setPen(Stroke(Qt::white, 1.4 * u));
        const QPointF m = badge.center();
        p.drawLine(QPointF(m.x() - 2.2 * u, m.y()), QPointF(m.x() + 2.2 * u, m.y()));
        p.drawLine(QPointF(m.x(), m.y() - 2.2 * u), QPointF(m.x(), m.y() + 2.2 * u));
    }
}

void FirstPage(QPainter& p, const QRectF& r, const QColor& c) {
    // The unit comes from the height alone and the drawing ends 14 units across, so r must be at
    // least 14/12 as wide as high to hold it.
    const qreal u = r.height() / 12;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(r.left() + 2 * u, r.top() + 2 * u, 1.6 * u, 8 * u));
    Arrow(p, QRectF(r.left() + 4.2 * u, r.top() + 2 * u, 5 * u, 8 * u), Dir::Left, c);
    // Starts at 9 units while the arrow before it ends at 9.2, so this tip runs slightly into that
    // base and the two join.
    Arrow(p, QRectF(r.left() + 9 * u, r.top() + 2 * u, 5 * u, 8 * u), Dir::Left, c);
}

void Key(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    p.setPen(Stroke(c, 1.6 * u));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(s.left() + u, s.top() + 5 * u, 6 * u, 6 * u));
    p.drawLine(QPointF(s.left() + 7 * u, s.center().y()), QPointF(s.right() - u, s.center().y()));
    // Both teeth hang from the shaft's centre line; the outer one is half a unit longer.
    p.drawLine(QPointF(s.right() - 2 * u, s.center().y()), QPointF(s.right() - 2 * u, s.center().y() + 3 * u));
    p.drawLine(QPointF(s.right() - 5 * u, s.center().y()), QPointF(s.right() - 5 * u, s.center().y() + 2.5 * u));
}

void Phone(QPainter& p, const QRectF& r, const QColor& c) {
    const QRectF s = Square(r);
    const qreal u = s.width() / 16;
    p.setPen(Stroke(c, 1.4 * u));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(s.left() + 4.5 * u, s.top() + u, 7 * u, 14 * u), 1.5 * u, 1.5 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(s.center().x() - u, s.bottom() - 3.6 * u, 2 * u, 2 * u));
}

// Draws one frame of the animation. steps must not be zero, and step should count from 0 up, since
// a negative one could make the age, and so the alpha, go wrong.
void Spinner(QPainter& p, const QRectF& r, int step, int steps) {
    const QRectF s = Square(r);
    const qreal dot = s.width() / 4.2;
    // Half a dot is taken off the radius so that the outer edges of the dots touch the square
    // without crossing it.
    const qreal radius = s.width() / 2 - dot / 2;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 8; ++i) {
        // Dot 0 sits at the top, and because y grows downwards rising numbers go clockwise.
        const qreal angle = 2 * M_PI * i / 8 - M_PI / 2;
        // How many places dot i lies behind the brightest one. With step 3 of 12 the head is dot
        // 2: dot 1 has age 1, and dot 3 gets (2 - 3 + 8) % 8 = 7. With more than 8 steps, some
        // neighbouring frames come out the same.
        const int age = ((step * 8 / steps) - i + 8) % 8;
        QColor c = kAccent;
        // The oldest dot, of age 7, keeps an alpha of 59, so the full ring stays faintly visible.
        c.setAlpha(255 - age * 28);
        p.setBrush(c);
        const QPointF m(s.center().x() + radius * std::cos(angle), s.center().y() + radius * std::sin(angle));
        p.drawEllipse(m, dot / 2, dot / 2);
    }
}

void Badge(QPainter& p, const QRectF& r, char kind) {
    // The margin of 3 is in painter units and does not scale; it leaves room for the outer half of
    // the 2 wide border.
    const QRectF s = Square(r, 3);
    QColor c = kAccent;
    if (kind == '!') {
        c = kAmber;
    } else if (kind == 'v') {
        c = kGreen;
    } else if (kind == '?') {
        c = QColor(70, 110, 190);
    }
    // The light centre is moved up and to the left by a sixth of the width, which makes the disc
    // look domed.
    QRadialGradient g(s.center() - QPointF(s.width() / 6, s.height() / 6), s.width() * 0.7);
    g.setColorAt(0, c.lighter(135));
    g.setColorAt(1, c);
    p.setPen(QPen(c.darker(130), 2));
    p.setBrush(g);
    p.drawEllipse(s);
    // Taking 28% off each side leaves a box of 44% of the disc for the tick.
    const QRectF inner = Square(s, s.width() * 0.28);
    if (kind == 'v') {
        Tick(p, inner, Qt::white, s.width() / 9);
        // The tick is drawn as a shape, so the letter v itself must not be printed over it. Other
        // kinds appear as their own character.
        return;
    }
    // The cast drops the fraction: a 48 pixel rectangle gives a disc of 42 and a font size of 26.
    QFont font = KJScreenImage::Font(static_cast<int>(s.height() * 0.62));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(s, Qt::AlignCenter, QString(QChar(kind)));
}

} // namespace skin
