// A test hook: builds a main screen on the root board and runs Test on it, which checks nothing
// yet. Nothing in the reader makes one. Owns its main screen; on deletion it empties the root
// board first, as the global state does, and gives up the receiver role. Dispatcher thread,
// screen lock held.
#pragma once

class KJMain;

class FHTest {
public:
    FHTest();
    ~FHTest();
    FHTest(const FHTest&) = delete;
    FHTest& operator=(const FHTest&) = delete;

    void Test();
    KJMain* Main() const { return m_main; }

private:
    KJMain* m_main;
};
