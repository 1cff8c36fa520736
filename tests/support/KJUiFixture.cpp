/*
 * Prepares the program directory, loads the main resources from it, and then sets up the sink and
 * the root board. The order matters: skin and text files must exist before LoadMainRes reads them.
 */
#include "tests/support/KJUiFixture.h"

#include "core/KJGStatus.h"
#include "core/KJMainRes.h"
#include "core/KJPath.h"
#include "tests/support/KJGuiApp.h"
#include "tests/support/KJSyntheticSkin.h"
#include "tests/support/KJSyntheticText.h"

#include <filesystem>

void KJUiFixture::SetUp() {
    KJDeviceRootFixture::SetUp();
    KJGuiApp::Ensure();
    const std::string program = Root() + "/prog";
    std::filesystem::create_directories(program + "/icon");
    KJPath::SetMudulePath(program.c_str());
    KJWriteSyntheticSkin(program + "/icon");
    KJWriteSyntheticTextTables(program + "/icon", 300, uiTexts);
    KJGStatus::GetInst()->GetMainRes()->LoadMainRes();
    sink = std::make_unique<KJPostSink>(kAlarm);
    root = std::make_unique<KJRootBoardScope>(&surface);
}

void KJUiFixture::TearDown() {
    // Taken down in reverse order of creation, before the base fixture ends.
    root.reset();
    sink.reset();
    KJDeviceRootFixture::TearDown();
}

int KJUiFixture::SpriteCalls(uint32_t slot) const {
    int n = 0;
    for (const KJDrawCall& c : surface.CallsOf("sprite")) {
        // Sprites are matched by address, so this holds for the set of sprites loaded now.
        n += c.picture == Sprite(slot) ? 1 : 0;
    }
    return n;
}

KJResImage* KJUiFixture::Sprite(uint32_t slot) {
    return KJGStatus::GetInst()->GetMainRes()->GetImage(slot);
}

int KJUiFixture::SlotAt(int32_t x, int32_t y) const {
    // The cast only serves to reach GetPixmap; the pixel is read, not changed.
    return KJSlotOfPixel(const_cast<KJRecordingSurface&>(surface).GetPixmap()->pixel(x, y));
}
