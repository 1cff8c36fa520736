// Makes the section boards the main screen shows under its tab bar and the full-screen boards it
// opens. The composition root installs the maker of the real boards once they exist; tests install
// fakes. With none installed, or a maker answering null for a board it does not have yet, the main
// screen goes without that board and stays the system-message receiver. Never owned by the caller.
#pragma once

#include "core/KJTypes.h"

#include <atomic>
#include <cstdint>

class IBookcaseBoard;
class IChannelBoard;
class IContentBoard;
class INewsItemBoard;
class IStoreBoard;
class KJMain;

class ISectionBoardMaker {
public:
    static void Install(ISectionBoardMaker* maker) { s_installed.store(maker); }
    static ISectionBoardMaker* Installed() { return s_installed.load(); }

    // The bookcase in its start view (5 at the main screen's construction, else 0); null while
    // there is none.
    virtual IBookcaseBoard* NewBookcase(KJMain* main, int32_t startView) = 0;
    virtual IContentBoard* NewContentBoard(KJMain* main) = 0;
    // The store page of that kind (STOREPAGE_), size and board id; no background colour.
    virtual IStoreBoard* NewStoreBoard(KJMain* main, uint32_t id, _zTSIZE size, int32_t kind) = 0;
    // The channel board on the channel file at path (copied) in mode CHANNEL_.
    virtual IChannelBoard* NewChannelBoard(KJMain* main, const kjchar* path, int16_t mode) = 0;
    // The news item screen on the page file at path (copied); wait 1: the file was requested and
    // the screen waits for ANS_FEED_FILE, 0: it reads the file at once. backMode NEWS_BACK_.
    virtual INewsItemBoard* NewNewsItem(KJMain* main, const kjchar* path, int16_t wait,
                                        int16_t backMode) = 0;

protected:
    ~ISectionBoardMaker() = default;

private:
    inline static std::atomic<ISectionBoardMaker*> s_installed{nullptr};
};
