// Makes the section boards the main screen shows under its tab bar. The composition root installs
// the maker of the real boards once they exist; tests install fakes. With none installed the main
// screen has no section board and stays the system-message receiver. Never owned by the caller.
#pragma once

#include <atomic>
#include <cstdint>

class IBookcaseBoard;
class IContentBoard;
class KJMain;

class ISectionBoardMaker {
public:
    static void Install(ISectionBoardMaker* maker) { s_installed.store(maker); }
    static ISectionBoardMaker* Installed() { return s_installed.load(); }

    // The bookcase in its start view (5 at the main screen's construction, else 0); null while
    // there is none.
    virtual IBookcaseBoard* NewBookcase(KJMain* main, int32_t startView) = 0;
    virtual IContentBoard* NewContentBoard(KJMain* main) = 0;

protected:
    ~ISectionBoardMaker() = default;

private:
    inline static std::atomic<ISectionBoardMaker*> s_installed{nullptr};
};
