/*
 * Every caller gets the same function-local mutex, constructed on first use.
 */
#include "core/KJScreenLock.h"

std::mutex& KJScreenLock::Get() {
    static std::mutex lock;
    return lock;
}
