// The section-board maker of the reader, installed by main: the content board of the catalogue
// tabs. The bookcase board is not made yet, so tab 0 shows the main screen's own background.
// One process-long instance; dispatcher thread.
#pragma once

#include "screens/main/ISectionBoardMaker.h"

class KJSectionBoards final : public ISectionBoardMaker {
public:
    static void Install();

    IBookcaseBoard* NewBookcase(KJMain* main, int32_t startView) override;
    IContentBoard* NewContentBoard(KJMain* main) override;
};
