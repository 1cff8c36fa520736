/*
 * Makes a push button whose style number decides between flat and raised, and looks up the labels
 * of resource names in a small table.
 */
#include "platform/ZPushButton.h"

#include <cstring>

namespace {
struct Resource {
    const char* name;
    const char* label;
};
constexpr Resource kResources[] = {{"CST_Menu", "Menu"}, {"CST_Exit", "Exit"}};

QString ResourceLabel(const char* resName) {
    if (resName == nullptr) {
        return QString();
    }
    for (const Resource& r : kResources) {
        if (strcmp(r.name, resName) == 0) {
            return QString::fromLatin1(r.label);
        }
    }
    // A name outside the table is shown as its own text.
    return QString::fromUtf8(resName);
}
} // namespace

ZPushButton::ZPushButton(const QString& text, QWidget* parent, const char* name, int style)
    : QPushButton(text, parent) {
    setObjectName(QString::fromUtf8(name == nullptr ? "" : name));
    // Styles 5 to 7 are flat; 9, 10 and the default 0 are raised.
    setFlat(style >= StyleSoftExit && style <= StyleSoftText);
    // A tap leaves the key focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

ZPushButton* ZPushButton::fromResource(const char* resName, QWidget* parent, const char* name,
                                       int style) {
    return new ZPushButton(ResourceLabel(resName), parent, name, style);
}
