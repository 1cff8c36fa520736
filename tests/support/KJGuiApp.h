// The process's QGuiApplication for tests that draw or measure text (fonts need one). Made once
// on the main thread, on the offscreen platform unless QT_QPA_PLATFORM says otherwise, and kept
// until the process ends.
#pragma once

class KJGuiApp {
public:
    static void Ensure();
};
