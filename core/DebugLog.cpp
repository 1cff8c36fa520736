/*
 * GetInst allocates the instance once; the deleted destructor rules out a static object.
 */
#include "core/DebugLog.h"

DebugLog* DebugLog::GetInst() {
    static DebugLog* inst = new DebugLog();
    return inst;
}
