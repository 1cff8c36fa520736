#include "core/KJImage.h"

#include "core/KJFile.h"

#include <vector>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

namespace {
// Qt hands the conversion of a picture of two such blocks or more to a thread pool of its own,
// whose hand-overs no sanitizer can follow; strips below that stay on the loading thread.
constexpr int kStripPixels = 1 << 16;

// Pictures are drawn many times and loaded once: keep them in the format the painter blends fastest.
QImage ForDrawing(const QImage& decoded) {
    const QImage::Format format =
        decoded.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (decoded.format() == format) {
        return decoded;
    }
    QImage out(decoded.size(), format);
    if (out.isNull()) {
        return out;
    }
    const int rows = std::max(1, kStripPixels / decoded.width() - 1);
    for (int y = 0; y < decoded.height(); y += rows) {
        const int n = std::min(rows, decoded.height() - y);
        const QImage strip = decoded.copy(0, y, decoded.width(), n).convertToFormat(format);
        for (int k = 0; k < n; ++k) {
            memcpy(out.scanLine(y + k), strip.constScanLine(k),
                   static_cast<size_t>(out.bytesPerLine()));
        }
    }
    return out;
}

// Larger files are not pictures of this reader.
constexpr uint32_t kMaxFileBytes = 32u << 20;

bool FitsSize(const QImage& img) {
    const int limit = std::numeric_limits<uint16_t>::max();
    return img.width() <= limit && img.height() <= limit;
}
} // namespace

KJImage::KJImage() = default;

KJImage::~KJImage() = default;

bool KJImage::Take(QImage decoded) {
    if (decoded.isNull() || !FitsSize(decoded)) {
        return false;
    }
    m_pixmap = ForDrawing(decoded);
    width();
    height();
    return true;
}

bool KJImage::load(const kjchar* path) {
    if (path == nullptr) {
        return false;
    }
    KJFile file;
    if (!file.open(path, KJFILE_READ)) {
        return false;
    }
    const uint32_t length = file.GetLength();
    if (length == 0 || length > kMaxFileBytes) {
        return false;
    }
    std::vector<char> bytes(length);
    uint32_t got = 0;
    while (got < length) {
        const int32_t n = file.read(bytes.data() + got, length - got);
        if (n <= 0) {
            return false;
        }
        got += static_cast<uint32_t>(n);
    }
    return load(bytes.data(), length, 0) == 1;
}

int KJImage::load(const char* data, uint32_t len, char /*type*/) {
    if (data == nullptr || len == 0 || len > static_cast<uint32_t>(INT_MAX)) {
        return 0;
    }
    QImage decoded;
    if (!decoded.loadFromData(reinterpret_cast<const uchar*>(data), static_cast<int>(len))) {
        return 0;
    }
    return Take(decoded) ? 1 : 0;
}

uint16_t KJImage::width() {
    m_width = static_cast<uint16_t>(m_pixmap.width());
    return m_width;
}

uint16_t KJImage::height() {
    m_height = static_cast<uint16_t>(m_pixmap.height());
    return m_height;
}

int KJImage::create(uint16_t w, uint16_t h, uint8_t /*depth*/) {
    m_pixmap = QImage(w, h, QImage::Format_RGB32);
    m_pixmap.fill(Qt::white);
    width();
    height();
    return 1;
}
