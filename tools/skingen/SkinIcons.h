// Flat vector icons and button faces for the skin sheets, drawn with a painter into a box.
// Used only by the skin generator (one thread).
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace skin {

extern const QColor kNavy;
extern const QColor kNavyDark;
extern const QColor kSky;
extern const QColor kAccent;
extern const QColor kInk;
extern const QColor kGreen;
extern const QColor kRed;
extern const QColor kAmber;
extern const QColor kMuted;

enum class Look { Normal, Focused, Disabled, Dark };
enum class Dir { Up, Down, Left, Right };

QColor TextColor(Look look);
// A rounded face with a soft vertical gradient and a one-pixel border.
void Face(QPainter& p, const QRectF& r, Look look, qreal radius = 4);
// Label centred in r (or left-aligned from r's left edge), at a pixel size that fits.
void Label(QPainter& p, const QRectF& r, const QString& text, const QColor& c, int px,
           bool centred = true, bool bold = true);

void Arrow(QPainter& p, const QRectF& r, Dir d, const QColor& c);
void Chevron(QPainter& p, const QRectF& r, Dir d, const QColor& c, qreal width);
void Home(QPainter& p, const QRectF& r, const QColor& c);
void Contents(QPainter& p, const QRectF& r, const QColor& c);
void Magnifier(QPainter& p, const QRectF& r, const QColor& c, bool plus);
void Bookmark(QPainter& p, const QRectF& r, const QColor& c);
void Envelope(QPainter& p, const QRectF& r, const QColor& c);
void Door(QPainter& p, const QRectF& r, const QColor& c);
void Info(QPainter& p, const QRectF& r, const QColor& c);
void Page(QPainter& p, const QRectF& r, const QColor& c);
void TextLines(QPainter& p, const QRectF& r, const QColor& c);
void Tick(QPainter& p, const QRectF& r, const QColor& c, qreal width);
void Cross(QPainter& p, const QRectF& r, const QColor& c, qreal width);
void Play(QPainter& p, const QRectF& r, const QColor& c);
void Pause(QPainter& p, const QRectF& r, const QColor& c);
void Trash(QPainter& p, const QRectF& r, const QColor& c);
void OpenBook(QPainter& p, const QRectF& r, const QColor& c);
void Clock(QPainter& p, const QRectF& r, const QColor& c);
void Refresh(QPainter& p, const QRectF& r, const QColor& c);
void Hamburger(QPainter& p, const QRectF& r, const QColor& c);
void Pointer(QPainter& p, const QRectF& r, bool link);
void FirstPage(QPainter& p, const QRectF& r, const QColor& c);
void Key(QPainter& p, const QRectF& r, const QColor& c);
void Phone(QPainter& p, const QRectF& r, const QColor& c);
// The busy spinner: eight dots, the bright one at step.
void Spinner(QPainter& p, const QRectF& r, int step, int steps);
// A round badge with a symbol for message boxes: '?', '!', 'i' or 'v' (done).
void Badge(QPainter& p, const QRectF& r, char kind);

} // namespace skin
