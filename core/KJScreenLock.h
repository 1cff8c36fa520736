// The process-wide screen lock that serialises all screen work: the dispatcher holds it per
// message, the GUI thread around the clock work, the first screen switch and paint.
#pragma once

#include <mutex>

class KJScreenLock {
public:
    static std::mutex& Get();
};
