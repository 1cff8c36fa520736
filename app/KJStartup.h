// What the reader's main works out before anything else: the program directory and the argument
// it hands on to the start-up of the main window. GUI thread, once, during start-up.
#pragma once

// Stores the directory of the running executable as the program directory: argv0 as given (made
// absolute against the current directory), else the program found on PATH under that name, else
// the process's own executable. Symbolic links are followed where the file exists. Returns what
// KJPath::SetMudulePath returns: 1, or -1 when no directory can be stored.
int SetWorkEnv(const char* argv0);

// The one argument after the program name (argc exactly 2), else null.
char* StartArgument(int argc, char** argv);
