/*
 * Draws the pictures of all skin slots as one numbered sheet, with the logo underneath. The
 * pictures are first copied out of the store, then placed in rows, and only then painted, because
 * the height of the sheet is known once the last row has been placed. Empty slots keep a cell of
 * their own, so the numbering has no gaps.
 */
#include "tools/skingen/ContactSheet.h"

#include "core/KJImage.h"
#include "core/KJMainRes.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJSkinTable.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {
constexpr int kWidth = 1100;
constexpr int kGap = 8;
constexpr int kLabel = 14;
constexpr int kEmpty = 26;

struct Cell {
    uint16_t slot;
    QImage picture; // null for an empty slot
    int scale;
};

void Checker(QPainter& p, const QRect& r) {
    p.save();
    // Squares at the right and bottom overrun the rectangle when its sides are not multiples of 4;
    // the clip cuts them off.
    p.setClipRect(r);
    for (int y = r.top(); y <= r.bottom(); y += 4) {
        for (int x = r.left(); x <= r.right(); x += 4) {
            const bool dark = ((x - r.left()) / 4 + (y - r.top()) / 4) % 2 == 0;
            p.fillRect(QRect(x, y, 4, 4), dark ? QColor(204, 204, 204) : QColor(238, 238, 238));
        }
    }
    p.restore();
}

QSize CellSize(const Cell& c) {
    if (c.picture.isNull()) {
        return QSize(kEmpty, kEmpty + kLabel);
    }
    const QSize s = c.picture.size() * c.scale;
    // A 9 by 9 sprite, doubled to 18, takes a cell of 30 by 32: the minimum width keeps room for
    // the slot number.
    return QSize(std::max(s.width(), 30), s.height() + kLabel);
}

std::vector<Cell> Cells(const KJMainRes& res) {
    std::vector<Cell> cells;
    for (uint16_t slot = 0; slot < KJ_SKIN_SLOTS; ++slot) {
        KJResImage* sprite = res.GetImage(slot);
        Cell cell{slot, QImage(), 1};
        // Without a sprite or its sheet the picture stays null, which the later steps take as an
        // empty slot.
        if (sprite != nullptr && sprite->GetImage() != nullptr) {
            const _zTRECT* r = sprite->GetRect();
            cell.picture = sprite->GetImage()->GetPixmap()->copy(r->x, r->y, r->w, r->h);
            // A longest side of 48 is still doubled, to 96; 49 is drawn as it is.
            cell.scale = std::max(r->w, r->h) <= 48 ? 2 : 1;
        }
        cells.push_back(cell);
    }
    return cells;
}
} // namespace

QImage DrawContactSheet(const KJMainRes& res, const QImage& logo) {
    const std::vector<Cell> cells = Cells(res);
    std::vector<QPoint> at;
    int x = kGap;
    int y = kGap + 24;
    int rowHeight = 0;
    for (const Cell& c : cells) {
        const QSize s = CellSize(c);
        // The right-hand gap counts too: at x = 1000 a cell 92 wide just fits, one of 93 starts a
        // new row.
        if (x + s.width() + kGap > kWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        // Kept in step with the cells: the same index gives a cell and its place.
        at.push_back(QPoint(x, y));
        x += s.width() + kGap;
        rowHeight = std::max(rowHeight, s.height());
    }
    const int logoTop = y + rowHeight + 3 * kGap;
    QImage sheet(kWidth, logoTop + logo.height() + kGap, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setFont(KJScreenImage::Font(14));
    p.setPen(QColor(33, 61, 111));
    p.drawText(kGap, 18, "Skin slots 0-299 (small sprites doubled; grey boxes are empty slots)");
    p.setFont(KJScreenImage::Font(10));
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        const QPoint o = at[i];
        p.setPen(c.picture.isNull() ? QColor(170, 170, 170) : QColor(17, 17, 17));
        p.drawText(QRect(o.x(), o.y(), 60, kLabel), Qt::AlignLeft | Qt::AlignTop, QString::number(c.slot));
        if (c.picture.isNull()) {
            p.fillRect(QRect(o.x(), o.y() + kLabel, kEmpty, kEmpty), QColor(244, 244, 244));
            continue;
        }
        const QRect target(o.x(), o.y() + kLabel, c.picture.width() * c.scale, c.picture.height() * c.scale);
        Checker(p, target);
        p.drawImage(target, c.picture);
        p.setPen(QColor(150, 170, 200));
        p.setBrush(Qt::NoBrush);
        // Shifted up and left by one so the outline runs just outside the picture instead of over
        // its edge pixels.
        p.drawRect(target.adjusted(-1, -1, 0, 0));
    }
    p.setPen(QColor(33, 61, 111));
    p.setFont(KJScreenImage::Font(14));
    p.drawText(kGap, logoTop - 6, "logo.png");
    p.drawImage(kGap, logoTop, logo);
    return sheet;
}
