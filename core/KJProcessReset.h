// Puts the process back as it was at start for the next test of a test program: the threads of
// the process-wide objects stop, the objects are deleted (the next use makes them afresh on the
// then current device root) and the process values and seams return to their first values.
// Objects of the libraries above the core add their own step when they are made; Run takes
// those steps newest first, after the dispatcher stopped and before the core's objects go.
// Main thread, between tests; the reader itself never calls Run.
#pragma once

class KJProcessReset {
public:
    using Step = void (*)();

    // A step already added is not added twice. Any thread.
    static void Add(Step step);
    static void Run();
};
