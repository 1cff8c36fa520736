// A page turn of the reader (the record read and parsed, a flow page with a picture and rich
// text drawn into the 240 x 320 surface) against Qt drawing the same picture, decoded from the
// same bytes, and the same texts in the same fonts and rectangles; and the peak heap while every
// page of a 100-page issue is read against the peak after its first 10 pages.
#include "core/KJScreenImage.h"
#include "magazine/KJMag.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {
std::atomic<int64_t> g_heap{0};
std::atomic<int64_t> g_peak{0};

void* Counted(size_t n) {
    void* p = malloc(n == 0 ? 1 : n);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    int64_t now = g_heap.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) +
                  static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Uncounted(void* p) {
    if (p != nullptr) {
        g_heap.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
        free(p);
    }
}
} // namespace

void* operator new(size_t n) { return Counted(n); }
void* operator new[](size_t n) { return Counted(n); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, size_t) noexcept { Uncounted(p); }

namespace {
using Clock = std::chrono::steady_clock;

std::u16string FilePath(const char* name) {
    std::string path = std::string(KJ_BENCH_FILES) + "/" + name;
    return std::u16string(path.begin(), path.end());
}

struct Segment {
    int size;
    QString text;
};

// The texts of a page with the sizes the reader draws them in.
std::vector<Segment> Texts() {
    QFile file(QString(KJ_BENCH_FILES) + "/texts.txt");
    std::vector<Segment> out;
    if (!file.open(QIODevice::ReadOnly)) {
        return out;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString line = in.readLine();
        int space = line.indexOf(' ');
        if (space > 0) {
            int size = line.left(space).toInt();
            out.push_back({size <= 20 ? size + 2 : 16, line.mid(space + 1)});
        }
    }
    return out;
}

void QtPage(QImage& target, const QByteArray& png, const std::vector<Segment>& texts) {
    // The reader's text rectangle and the picture centred at its top.
    const QRect r(3, 16, 224, 288);
    QImage picture;
    picture.loadFromData(png);
    QPainter painter(&target);
    painter.fillRect(target.rect(), QColor(228, 228, 228));
    painter.drawImage(r.x() + (r.width() - picture.width()) / 2, r.y(), picture);
    int y = r.y() + picture.height() + 5;
    for (const Segment& s : texts) {
        painter.setFont(KJScreenImage::Font(s.size));
        painter.setPen(Qt::black);
        QRect box(r.x(), y, r.width(), r.bottom() - y);
        QRect used;
        painter.drawText(box, Qt::TextWordWrap, s.text, &used);
        y = used.bottom() + 2 * s.size / 5;
    }
}

// What both sides draw from, loaded once.
struct TurnInput {
    QByteArray png;
    std::vector<Segment> texts;
};

bool LoadInput(KJMag& mag, TurnInput& in) {
    QFile file(QString(KJ_BENCH_FILES) + "/picture.png");
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    in.png = file.readAll();
    in.texts = Texts();
    return mag.LoadPage(1, 0) != nullptr && !in.png.isEmpty() && !in.texts.empty();
}

// Turns between the two pages. A fresh surface and target for every turn leave nothing measured
// or drawn before to either side: the reader draws as on a page it shows the first time.
void Turns(benchmark::State& state, bool fresh) {
    KJMag mag(FilePath("turn.tpub").c_str(), {240, 320}, 0, READMODE_PAGE);
    TurnInput in;
    if (!LoadInput(mag, in)) {
        state.SkipWithError("the benchmark files are missing");
        return;
    }
    auto surface = std::make_unique<KJScreenImage>(240, 320);
    auto target = std::make_unique<QImage>(240, 320, QImage::Format_RGB32);
    Clock::duration reader{};
    Clock::duration qt{};
    uint16_t page = 0;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            surface = std::make_unique<KJScreenImage>(240, 320);
            target = std::make_unique<QImage>(240, 320, QImage::Format_RGB32);
            state.ResumeTiming();
        }
        Clock::time_point t0 = Clock::now();
        mag.LoadPage(page, 0);
        mag.Show(surface.get(), {0, 0});
        Clock::time_point t1 = Clock::now();
        QtPage(*target, in.png, in.texts);
        Clock::time_point t2 = Clock::now();
        reader += t1 - t0;
        qt += t2 - t1;
        page = static_cast<uint16_t>(1 - page);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["reader_us"] = std::chrono::duration<double, std::micro>(reader).count() / n;
    state.counters["qt_us"] = std::chrono::duration<double, std::micro>(qt).count() / n;
    state.counters["ratio"] = std::chrono::duration<double>(reader).count() /
                              std::chrono::duration<double>(qt).count();
}

// The reader's surface lives as long as the program: a page turned to again is measured already.
void BM_PageTurn(benchmark::State& state) { Turns(state, false); }
BENCHMARK(BM_PageTurn);

void BM_PageTurnFirstShow(benchmark::State& state) { Turns(state, true); }
BENCHMARK(BM_PageTurnFirstShow);

void BM_HundredPagesPeakHeap(benchmark::State& state) {
    double ratio = 0;
    int64_t first = 0;
    int64_t all = 0;
    for (auto _ : state) {
        KJMag mag(FilePath("hundred.tpub").c_str(), {240, 320}, 0, READMODE_PAGE);
        KJScreenImage surface(240, 320);
        g_peak.store(g_heap.load());
        const uint16_t n = mag.GetMaxCnt();
        if (n < 10) {
            state.SkipWithError("the 100-page issue is missing");
            return;
        }
        for (uint16_t i = 0; i < n; ++i) {
            mag.LoadPage(i, 0);
            mag.Show(&surface, {0, 0});
            if (i == 9) {
                first = g_peak.load();
            }
        }
        all = g_peak.load();
        ratio = first == 0 ? 0 : static_cast<double>(all) / static_cast<double>(first);
    }
    state.counters["pages"] = 100;
    state.counters["peak_first10_kb"] = static_cast<double>(first) / 1024;
    state.counters["peak_all_kb"] = static_cast<double>(all) / 1024;
    state.counters["ratio"] = ratio;
}
BENCHMARK(BM_HundredPagesPeakHeap)->Iterations(3);
} // namespace

int main(int argc, char** argv) {
    // The reader's files go to a device root of the benchmark's own.
    char root[] = "/tmp/kj_bench_pageXXXXXX";
    if (getenv("KJ_DEVICE_ROOT") == nullptr && mkdtemp(root) != nullptr) {
        setenv("KJ_DEVICE_ROOT", root, 1);
    }
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
