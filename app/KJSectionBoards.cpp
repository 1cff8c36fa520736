#include "app/KJSectionBoards.h"

#include "screens/content/AllUIMan.h"

void KJSectionBoards::Install() {
    static KJSectionBoards maker;
    ISectionBoardMaker::Install(&maker);
}

IBookcaseBoard* KJSectionBoards::NewBookcase(KJMain*, int32_t) { return nullptr; }

IContentBoard* KJSectionBoards::NewContentBoard(KJMain* main) { return new AllUIMan(main); }
