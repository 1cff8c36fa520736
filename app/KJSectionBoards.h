// The section-board maker of the reader, installed by main: the bookcase, the content board of the
// catalogue tabs, the store page, the channel board and the news item screen.
// One process-long instance; dispatcher thread.
#pragma once

#include "screens/main/ISectionBoardMaker.h"

class KJSectionBoards final : public ISectionBoardMaker {
public:
    static void Install();

    IBookcaseBoard* NewBookcase(KJMain* main, int32_t startView) override;
    IContentBoard* NewContentBoard(KJMain* main) override;
    IStoreBoard* NewStoreBoard(KJMain* main, uint32_t id, _zTSIZE size, int32_t kind) override;
    IChannelBoard* NewChannelBoard(KJMain* main, const kjchar* path, int16_t mode) override;
    INewsItemBoard* NewNewsItem(KJMain* main, const kjchar* path, int16_t wait,
                                int16_t backMode) override;
};
