// One step of the catalogue tabs' hot window (both covers decoded from their JPEG files, the
// information panels composed, the board drawn into the 240 x 320 surface) against decoding the
// same two files with QImage alone, timed in one run and given as a ratio.
#include "core/KJGStatus.h"
#include "core/KJMainRes.h"
#include "core/KJPath.h"
#include "core/KJProcessReset.h"
#include "core/KJScreenImage.h"
#include "core/KJStats.h"
#include "core/KJStoredMag.h"
#include "screens/content/AllUIMan.h"
#include "screens/main/ISectionBoardMaker.h"
#include "screens/main/KJMain.h"
#include "tests/screens/KJContentBoardMaker.h"
#include "tests/support/KJCatalogueLists.h"
#include "tests/support/KJGuiApp.h"
#include "tests/support/KJPostSink.h"
#include "tests/support/KJRecordingSeams.h"
#include "tests/support/KJRootBoardScope.h"
#include "tests/support/KJSyntheticSkin.h"
#include "tests/support/KJSyntheticText.h"
#include "ui/UIBoard.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {
using Clock = std::chrono::steady_clock;


// A 96 x 128 cover with some detail, as the service sends them, saved where the board reads it.
QString WriteCover(uint32_t magId) {
    kjchar path[KJPath::kFullUnits] = {};
    GetMagCoverPath(magId, path);
    const QString file = QString::fromUtf16(path);
    QImage cover(96, 128, QImage::Format_RGB32);
    QPainter p(&cover);
    for (int y = 0; y < 128; ++y) {
        p.setPen(QColor((y * 2 + static_cast<int>(magId) * 40) % 256, 120, 255 - y));
        p.drawLine(0, y, 95, y);
    }
    p.setPen(Qt::white);
    p.drawText(QRect(0, 10, 96, 30), Qt::AlignCenter, QString("TITLE %1").arg(magId));
    p.end();
    cover.save(file, "JPG");
    return file;
}

void Measure(benchmark::State& state) {
    const std::string root = getenv("KJ_DEVICE_ROOT");
    std::filesystem::create_directories(root + "/mmc/mmca1");
    const std::string program = root + "/prog";
    std::filesystem::create_directories(program + "/icon");
    KJPath::SetMudulePath(program.c_str());
    KJWriteSyntheticSkin(program + "/icon");
    KJWriteSyntheticTextTables(program + "/icon", 300);
    KJGStatus::GetInst()->GetMainRes()->LoadMainRes();
    KJPostSink sink;
    KJScreenImage surface(240, 320);
    KJRootBoardScope scope(&surface);
    KJRecordingNet net;
    net.SetFee(2, 0x0305);
    KJContentBoardMaker maker;
    KJFillCatalogList(KJNumberedTitles(4));
    QString files[4];
    for (uint32_t i = 0; i < 4; ++i) {
        files[i] = WriteCover(i + 1);
    }
    KJGStatus::GetInst()->GetStats()->SetLastTopIdx(TAB_MAGAZINE);
    auto main = std::make_unique<KJMain>(1);
    auto* board = static_cast<AllUIMan*>(main->GetContentBoard());
    Clock::duration reader{};
    Clock::duration qt{};
    bool down = true;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        if (down) {
            board->HotRightPageDown(0);
        } else {
            board->HotRightPageUp(0);
        }
        Clock::time_point t1 = Clock::now();
        // The same two files the step decoded.
        const int top = board->GetHotTop();
        QImage upper(files[top]);
        QImage lower(files[top + 1]);
        benchmark::DoNotOptimize(upper.bits());
        benchmark::DoNotOptimize(lower.bits());
        Clock::time_point t2 = Clock::now();
        reader += t1 - t0;
        qt += t2 - t1;
        down = !down;
    }
    scope.Root()->RemoveAllUI();
    main.reset();
    const double n = static_cast<double>(state.iterations());
    state.counters["board_us"] = std::chrono::duration<double, std::micro>(reader).count() / n;
    state.counters["decode_us"] = std::chrono::duration<double, std::micro>(qt).count() / n;
    state.counters["ratio"] = std::chrono::duration<double>(reader).count() /
                              std::chrono::duration<double>(qt).count();
}
void BM_HotWindowStep(benchmark::State& state) {
    KJGuiApp::Ensure();
    Measure(state);
    // As after each test: nothing process-wide outlives the toolkit.
    KJProcessReset::Run();
    KJGuiApp::Release();
}
BENCHMARK(BM_HotWindowStep);
} // namespace

int main(int argc, char** argv) {
    // The board's files go to a device root of the benchmark's own.
    char root[] = "/tmp/kj_bench_hotXXXXXX";
    if (getenv("KJ_DEVICE_ROOT") == nullptr && mkdtemp(root) != nullptr) {
        setenv("KJ_DEVICE_ROOT", root, 1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
