// Runs the real kjreader headless in a device root with an input script and collects what it
// printed and how it ended. Used on the test's main thread.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Further environment settings of a run, name and value.
using KJRunSettings = std::vector<std::pair<std::string, std::string>>;

// Asked about every 20 ms while the program runs, on the test's thread: true kills it at once
// with SIGKILL, as a flat battery or the phone's task killer would.
using KJRunWatch = std::function<bool()>;

struct KJReaderRun {
    int status = -1; // exit status, or -1 when it did not exit by itself in time
    std::string out; // standard output
    std::string err; // standard error
    bool timedOut = false;
    bool killed = false; // ended by the watch's SIGKILL

    // How many lines of out contain text.
    size_t Count(const std::string& text) const;
};

// Starts the reader with KJ_DEVICE_ROOT=deviceRoot, QT_QPA_PLATFORM=offscreen and the script
// (one step a line, written into the folder work with the standard error) and waits at most
// timeoutMs for it to end.
KJReaderRun KJRunReader(const std::string& deviceRoot, const std::string& work,
                        const std::vector<std::string>& steps, int timeoutMs = 30000,
                        const KJRunSettings& settings = {});

// The same with another program of the program directory (the launcher, which becomes the
// reader), killed when watch says so.
KJReaderRun KJRunProgram(const std::string& program, const std::string& deviceRoot,
                         const std::string& work, const std::vector<std::string>& steps,
                         int timeoutMs = 30000, const KJRunSettings& settings = {},
                         const KJRunWatch& watch = {});
