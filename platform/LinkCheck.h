// The check the network worker makes that the packet-data link is up before it sends. The device
// setting "link_check_failures" makes the first N checks of the process fail (default 0: every
// check passes). Any thread.
#pragma once

class LinkCheck {
public:
    static constexpr const char* kFailuresKey = "link_check_failures";

    // 1 when the link counts as up; a failed check uses up one of the failures.
    static int Check();
    // The process starts again without failed checks (test fixtures).
    static void Reset();
};
