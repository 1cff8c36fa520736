// The sanitizers' defaults for every test and fuzz program, so a run by hand behaves as CI's.
extern "C" const char* __lsan_default_suppressions() {
    // Caches that the font and bus libraries keep for the process's life.
    return "leak:libfontconfig\nleak:libdbus\n";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
