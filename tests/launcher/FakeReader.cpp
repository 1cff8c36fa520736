// Stands in for kjreader: writes its argument vector and environment, one "argv ..." or
// "env ..." a line, into "reader-run.txt" beside its own file, and ends with status 0.
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

int main(int argc, char** argv) {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0) {
        return 3;
    }
    std::string dir(exe, static_cast<size_t>(n));
    dir.resize(dir.rfind('/'));
    FILE* f = fopen((dir + "/reader-run.txt").c_str(), "w");
    if (f == nullptr) {
        return 4;
    }
    for (int i = 0; i < argc; ++i) {
        fprintf(f, "argv %s\n", argv[i]);
    }
    for (char** e = environ; *e != nullptr; ++e) {
        fprintf(f, "env %s\n", *e);
    }
    fclose(f);
    return 0;
}
