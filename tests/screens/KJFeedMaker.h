// The section-board maker of the feed tests: the real channel board and news item screen, the
// fakes for the other boards. Installed for its scope; test thread.
#pragma once

#include "screens/content/NetContent.h"
#include "screens/content/UINetMan.h"
#include "tests/screens/KJFakeSectionBoards.h"

class KJFeedMaker : public KJFakeSectionMaker {
public:
    using KJFakeSectionMaker::KJFakeSectionMaker;
    IChannelBoard* NewChannelBoard(KJMain* main, const kjchar* path, int16_t mode) override {
        return new UINetMan(main, path, mode);
    }
    INewsItemBoard* NewNewsItem(KJMain* main, const kjchar* path, int16_t wait,
                                int16_t backMode) override {
        return new NetContent(main, path, wait, backMode);
    }
};
