/*
 * Converts both ways through QString.
 */
#include "tests/support/KJTestText.h"

#include <QString>

std::u16string KJU16(const std::string& utf8) {
    // The length is passed explicitly, so zero bytes inside the string do not end it.
    QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()),
                          static_cast<size_t>(s.size()));
}

std::string KJU8(const kjchar* text) {
    if (text == nullptr) {
        // A null text becomes visible in a failed comparison.
        return "<null>";
    }
    return QString::fromUtf16(text).toStdString();
}
