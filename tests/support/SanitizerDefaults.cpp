// The sanitizers' defaults for every test and fuzz program, so a run by hand behaves as CI's.
extern "C" const char* __lsan_default_suppressions() {
    // Caches that the font and bus libraries keep for the process's life.
    return "leak:libfontconfig\nleak:libdbus\n";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

extern "C" const char* __tsan_default_suppressions() {
    // Qt is not built for ThreadSanitizer: its image conversions hand work to its own thread pool
    // with synchronisation the sanitizer cannot see. Only races whose innermost frame is in Qt
    // are Qt's own; a race in our code under Qt's event loop is still reported.
    return "race_top:libQt6Core.so\nrace_top:libQt6Gui.so\n";
}
