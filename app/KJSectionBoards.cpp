/*
 * Supplies the concrete screen classes behind the board interfaces, so that callers of
 * ISectionBoardMaker need not include them. Each method returns a newly allocated board and keeps
 * no pointer to it.
 */
#include "app/KJSectionBoards.h"

#include "screens/content/AllUIMan.h"
#include "screens/content/NetContent.h"
#include "screens/content/NewMagBoard.h"
#include "screens/content/UINetMan.h"
#include "screens/content/downUIBoard.h"

void KJSectionBoards::Install() {
    // Static because its address is handed out: the object has to outlive this call. Installing
    // again passes the same one.
    static KJSectionBoards maker;
    ISectionBoardMaker::Install(&maker);
}

IBookcaseBoard* KJSectionBoards::NewBookcase(KJMain* main, int32_t startView) {
    return new downUIBoard(main, static_cast<uint8_t>(startView));
}

IContentBoard* KJSectionBoards::NewContentBoard(KJMain* main) { return new AllUIMan(main); }

IStoreBoard* KJSectionBoards::NewStoreBoard(KJMain* main, uint32_t id, _zTSIZE size,
                                            int32_t kind) {
    return new NewMagBoard(main, id, size, kind);
}

IChannelBoard* KJSectionBoards::NewChannelBoard(KJMain* main, const kjchar* path, int16_t mode) {
    return new UINetMan(main, path, mode);
}

INewsItemBoard* KJSectionBoards::NewNewsItem(KJMain* main, const kjchar* path, int16_t wait,
                                             int16_t backMode) {
    return new NetContent(main, path, wait, backMode);
}
