// A device ready for the toolkit: the synthetic skin and text tables in the program directory,
// the global state on a 240 x 320 screen, the Qt application for text, PostMSG into a sink and
// the root board drawing on a recording surface with a white picture.
#pragma once

#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJPostSink.h"
#include "tests/support/KJRecordingSurface.h"
#include "tests/support/KJRootBoardScope.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>

class KJResImage;

class KJUiFixture : public KJDeviceRootFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The skin's sprite in a slot (the main set is loaded).
    static KJResImage* Sprite(uint32_t slot);
    // How often the surface drew the sprite of a slot.
    int SpriteCalls(uint32_t slot) const;
    // The slot whose colour the surface shows at (x, y), or -1.
    int SlotAt(int32_t x, int32_t y) const;
    // UI texts in place of the synthetic "T<n>"; set before SetUp runs.
    std::map<int, std::string> uiTexts;
    // Alarm expiries arrive this long after a request.
    static constexpr std::chrono::milliseconds kAlarm{10};

    KJRecordingSurface surface{240, 320};
    std::unique_ptr<KJPostSink> sink;
    std::unique_ptr<KJRootBoardScope> root;
};
