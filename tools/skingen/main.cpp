// Draws the skin of the reader at build time and lets a person look at it.
//   kj_skingen --out DIR                       the eight sprite sheets and "logo.png" into DIR
//   kj_skingen --contact FILE --program-dir D  a PNG of all 300 slots as the store cuts them
//   kj_skingen --verify D                      checks that every slot of D's sheets has a picture
#include "tools/skingen/ContactSheet.h"
#include "tools/skingen/SkinArt.h"
#include "tools/skingen/SkinSheets.h"

#include "core/KJImage.h"
#include "core/KJMainRes.h"
#include "core/KJPath.h"
#include "core/KJResImage.h"
#include "core/KJSkinTable.h"
#include "core/KJTextBuffer.h"

#include <QDir>
#include <QGuiApplication>
#include <QSet>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr int kLogoWidth = 240;
constexpr int kLogoHeight = 320;

int WriteSkin(const QString& dir) {
    if (!QDir().mkpath(dir)) {
        fprintf(stderr, "kj_skingen: cannot make %s\n", qPrintable(dir));
        return 1;
    }
    SkinSheets sheets;
    for (uint8_t s = 0; s < SHEET_COUNT; ++s) {
        const auto sheet = static_cast<KJSkinSheet>(s);
        const QString path = dir + "/" + KJSkinSheetName(sheet);
        if (!sheets.Draw(sheet).save(path, "PNG")) {
            fprintf(stderr, "kj_skingen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    if (!PaintLogo(kLogoWidth, kLogoHeight).save(dir + "/logo.png", "PNG")) {
        fprintf(stderr, "kj_skingen: cannot write the logo\n");
        return 1;
    }
    return 0;
}

// The store of the program directory with all three sets loaded.
struct LoadedStore {
    explicit LoadedStore(const std::string& programDir) : ok(KJPath::SetMudulePath(programDir.c_str()) == 1) {
        res.LoadMainRes();
        res.loadMagRes();
    }
    bool ok;
    KJMainRes res;
};

QImage Logo(const std::string& programDir) {
    return QImage(QString::fromStdString(programDir + "/icon/logo.png"));
}

int WriteContactSheet(const std::string& file, const std::string& programDir) {
    LoadedStore store(programDir);
    if (!store.ok || !DrawContactSheet(store.res, Logo(programDir)).save(QString::fromStdString(file), "PNG")) {
        fprintf(stderr, "kj_skingen: cannot write %s\n", file.c_str());
        return 1;
    }
    printf("contact sheet: %s\n", file.c_str());
    return 0;
}

// A picture shows something: for an image slot at least two colours and some opaque pixels,
// for a mask slot some white.
bool ShowsSomething(const KJResImage& sprite, bool mask) {
    const _zTRECT* r = sprite.GetRect();
    const QImage part = sprite.GetImage()->GetPixmap()->copy(r->x, r->y, r->w, r->h);
    QSet<QRgb> colours;
    bool opaque = false;
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            const QRgb px = part.pixel(x, y);
            colours.insert(px);
            opaque = opaque || (mask ? qGray(px) > 200 : qAlpha(px) > 200);
        }
    }
    return opaque && (mask || colours.size() >= 2);
}

int Verify(const std::string& programDir) {
    LoadedStore store(programDir);
    size_t count = 0;
    const KJSkinSprite* sprites = KJSkinSprites(count);
    int bad = 0;
    for (size_t i = 0; i < count; ++i) {
        const KJResImage* sprite = store.res.GetImage(sprites[i].slot);
        if (sprite == nullptr || !ShowsSomething(*sprite, KJSkinSheetIsMask(sprites[i].sheet))) {
            fprintf(stderr, "kj_skingen: slot %u has no picture\n", sprites[i].slot);
            ++bad;
        }
    }
    const QImage logo = Logo(programDir);
    if (logo.width() != kLogoWidth || logo.height() != kLogoHeight) {
        fprintf(stderr, "kj_skingen: the logo is missing or not %dx%d\n", kLogoWidth, kLogoHeight);
        ++bad;
    }
    printf("kj_skingen: %zu slots checked, %d without a picture\n", count, bad);
    return bad == 0 ? 0 : 1;
}

int Usage() {
    fprintf(stderr, "usage: kj_skingen --out DIR | --contact FILE --program-dir DIR | --verify DIR\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    KJTextBufferScope text;
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "--out") {
        return WriteSkin(args[2]);
    }
    if (args.size() == 3 && args[1] == "--verify") {
        return Verify(args[2].toStdString());
    }
    if (args.size() == 5 && args[1] == "--contact" && args[3] == "--program-dir") {
        return WriteContactSheet(args[2].toStdString(), args[4].toStdString());
    }
    return Usage();
}
