// The QGuiApplication for tests that draw or measure text (fonts need one). Made on the main
// thread by the first Ensure of a test, on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise, and deleted when the test ends (Release), so that the next test may make its own
// application object.
#pragma once

class KJGuiApp {
public:
    static void Ensure();
    static void Release();
};
