#include "app/KJSectionBoards.h"

#include "screens/content/AllUIMan.h"

void KJSectionBoards::Install() {
    static KJSectionBoards maker;
    ISectionBoardMaker::Install(&maker);
}

IBookcaseBoard* KJSectionBoards::NewBookcase(KJMain*, int32_t) { return nullptr; }

IContentBoard* KJSectionBoards::NewContentBoard(KJMain* main) { return new AllUIMan(main); }

IStoreBoard* KJSectionBoards::NewStoreBoard(KJMain*, uint32_t, _zTSIZE, int32_t) { return nullptr; }

IChannelBoard* KJSectionBoards::NewChannelBoard(KJMain*, const kjchar*, int16_t) { return nullptr; }

INewsItemBoard* KJSectionBoards::NewNewsItem(KJMain*, const kjchar*, int16_t, int16_t) {
    return nullptr;
}
