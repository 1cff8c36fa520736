// tulve: applies a pending update package and replaces itself with the reader.
#include "launcher/TulveProcess.h"
#include "launcher/TulveStart.h"
#include "launcher/TulveUpdate.h"

#include <cstdio>
#include <cstring>

namespace {
// The platform's profile script; what it does and how it ends do not matter here.
void RunProfile() {
    TulveChild child;
    child.argv = {"sh", TulveDevicePath("/home/native/.profile")};
    TulveRun("/bin/sh", child);
}
} // namespace

int main(int argc, char** argv) {
    printf("Loading ............... \n ");
    printf("VESSION : tulve 1.01 for A1200 \n ");
    RunProfile();
    std::string work;
    int env = getEnv(&work, argc > 0 ? argv[0] : nullptr);
    if (env == -1) {
        printf("Warning : get work env is fail!\nWork Env : %s\n", work.c_str());
    }
    printf("get ENV :%s\n", work.c_str());
    bool recovered = TulveRecover(work);
    if (argc == 3 && strcmp(argv[1], "-d") == 0) {
        RunMain(work, argv[2]);
        return -1;
    }
    if (!recovered && isNeedUpdate(work)) {
        TulveUpdate update;
        TulveApplyUpdate(work, &update);
        RunMain(work, nullptr);
        if (update.installed) {
            TulveUndoUpdate(work, update);
        }
    }
    RunMain(work, nullptr);
    return env;
}
