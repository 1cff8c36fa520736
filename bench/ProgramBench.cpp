// Whole-program figures of the real kjreader, headless: start-up to its first screen (the terms
// of a fresh device) against an empty Qt window on the same platform, each from exec to the end
// of a script that quits at once (median of several runs); and the reader's peak resident memory
// while every page of a 100-page issue is turned, against the empty window's.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStarts = 9;
constexpr int kPages = 100;
const char kEmptyWindowArg[] = "--empty-window";
std::string g_self;

struct Outcome {
    double ms = 0;
    double maxRssKb = 0;
    bool ok = false;
};

// Runs program (with args) in a fresh device root with the script, to its end.
Outcome Run(const std::vector<std::string>& argv, const std::vector<std::string>& steps,
            const std::vector<std::pair<std::string, std::string>>& env = {},
            bool registered = false) {
    char root[] = "/tmp/kj_bench_programXXXXXX";
    Outcome out;
    if (mkdtemp(root) == nullptr) {
        return out;
    }
    const std::string script = std::string(root) + "/script.txt";
    {
        std::ofstream s(script);
        for (const std::string& step : steps) {
            s << step << "\n";
        }
    }
    fs::create_directories(std::string(root) + "/mmc/mmca1");
    if (registered) {
        // Not a first run: no terms screen.
        const std::string login = std::string(root) + "/ezxlocal/download/mystuff/Korvalen/login";
        fs::create_directories(login);
        std::ofstream(login + "/login.dat");
    }
    const Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("KJ_DEVICE_ROOT", root, 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("KJ_INPUT_SCRIPT", script.c_str(), 1);
        for (const auto& [name, value] : env) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        if (freopen("/dev/null", "w", stdout) == nullptr || freopen("/dev/null", "w", stderr) == nullptr) {
            _exit(126);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        out.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        out.maxRssKb = static_cast<double>(usage.ru_maxrss);
        out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    fs::remove_all(root);
    return out;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartUpToFirstScreen(benchmark::State& state) {
    std::vector<double> reader;
    std::vector<double> window;
    for (auto _ : state) {
        for (int i = 0; i < kStarts; ++i) {
            Outcome r = Run({KJ_READER}, {"quit"});
            Outcome w = Run({g_self, kEmptyWindowArg}, {});
            if (!r.ok || !w.ok) {
                state.SkipWithError("a start failed");
                return;
            }
            reader.push_back(r.ms);
            window.push_back(w.ms);
        }
    }
    state.counters["reader_ms"] = Median(reader);
    state.counters["qt_window_ms"] = Median(window);
    state.counters["ratio"] = Median(reader) / Median(window);
}
BENCHMARK(BM_StartUpToFirstScreen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HundredPagesPeakMemory(benchmark::State& state) {
    std::vector<std::string> steps{"wait 300", "dialog cancel", "wait 1500"};
    for (int i = 0; i < kPages; ++i) {
        steps.insert(steps.end(), {"tap 236 310", "wait 40"});
    }
    steps.push_back("quit");
    Outcome reader;
    Outcome window;
    for (auto _ : state) {
        reader = Run({KJ_READER}, steps, {{"KJ_OPEN_ISSUE", KJ_BENCH_FILES "/hundred.tpub"}}, true);
        window = Run({g_self, kEmptyWindowArg}, {});
    }
    if (!reader.ok || !window.ok) {
        state.SkipWithError("a run failed");
        return;
    }
    state.counters["pages"] = kPages;
    state.counters["reader_peak_mib"] = reader.maxRssKb / 1024;
    state.counters["qt_window_peak_mib"] = window.maxRssKb / 1024;
}
BENCHMARK(BM_HundredPagesPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The empty window: shown, then closed once the event loop runs, as the reader's script quits.
int EmptyWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(240, 320);
    window.show();
    QTimer::singleShot(0, &window, &QWidget::close);
    return app.exec();
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], kEmptyWindowArg) == 0) {
        return EmptyWindow(argc, argv);
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    g_self = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
