// A page turn of the news item screen to a page of text with two pictures and their captions,
// against Qt drawing the same text, pictures and captions into the same surface directly; the
// ratio of the two is reported in one run.
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJMainRes.h"
#include "core/KJMsgHandler.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJQueue.h"
#include "core/KJScreenImage.h"
#include "net/KJListCache.h"
#include "screens/content/NetContent.h"
#include "tests/support/KJSyntheticSkin.h"
#include "tests/support/KJSyntheticText.h"
#include "ui/UIBoard.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {
using Clock = std::chrono::steady_clock;

// Both link sets act as keys: PathOf maps each one to the local path where Device stores the
// matching file.
constexpr const char* kItem = "http://feed.bench/rss/item.xml";
const char* const kPictures[] = {"http://feed.bench/pics/a.png", "http://feed.bench/pics/b.png"};
// Heights, links and captions are matched by index. In QtPage the pictures and captions take 90 +
// 17 + 70 + 17 = 194 rows below the text.
constexpr int kHeights[] = {90, 70};
const QString kCaptions[] = {"Boats at the quay", "Gulls over the nets"};

// The screen's own messages (arrow updates) are not needed here.
class Drop : public KJMsgHandler {
public:
    void HandleMSG(const _zTMSG&) override {}
    void CloseMainWindow() override {}
};

// The buffer starts zeroed, so the string ends at the first zero unit. Device writes and the
// benchmark opens through this one mapping, so both reach the same file.
std::u16string PathOf(const std::string& link) {
    kjchar path[KJPath::kFullUnits] = {};
    KJListCache::Url2Path(link.c_str(), path, 1);
    return path;
}

// Builds the same text on each run: every index divisible by 7, except 0, gives " boats.", the
// others "harbour". Words(8) is seven times "harbour", then "boats.".
QString Words(int n) {
    QString s;
    for (int i = 0; i < n; ++i) {
        s += i == 0 ? "harbour" : (i % 7 == 0 ? " boats." : " harbour");
    }
    return s;
}

// A device with a card, the skin and the text tables, and the item on the card.
std::string Device(const QString& text) {
    // mkdtemp writes the final name over the X characters, so the pattern must be a writable
    // array.
    char pattern[] = "/tmp/kj_bench_newsXXXXXX";
    const std::string root = mkdtemp(pattern);
    setenv("KJ_DEVICE_ROOT", root.c_str(), 1);
    // The folders come first, because neither QImage::save nor ofstream creates a missing
    // directory.
    std::filesystem::create_directories(root + "/mmc/mmca1");
    std::filesystem::create_directories(root + "/prog/icon");
    KJPath::SetMudulePath((root + "/prog").c_str());
    KJWriteSyntheticSkin(root + "/prog/icon");
    KJWriteSyntheticTextTables(root + "/prog/icon");
    KJGStatus::GetInst()->SetScrArea(240, 320);
    KJGStatus::GetInst()->GetMainRes()->LoadMainRes();
    // The text and captions hold only letters, spaces and full stops, so they go into the XML
    // without escaping.
    std::string xml = "<?xml version=\"1.0\"?><web><title>T</title><content>" +
                      text.toStdString() + "</content>";
    for (int i = 0; i < 2; ++i) {
        QImage picture(200, kHeights[i], QImage::Format_RGB32);
        picture.fill(QColor(40 * i, 90, 160));
        picture.save(QString::fromStdString(KJFile::ToLocalPath(PathOf(kPictures[i]).c_str())),
                     "PNG");
        xml += "<img><title>" + kCaptions[i].toStdString() + "</title><link>" + kPictures[i] +
               "</link></img>";
    }
    xml += "</web>";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // item before the screen opens it.
    std::ofstream(KJFile::ToLocalPath(PathOf(kItem).c_str()), std::ios::binary) << xml;
    return root;
}

// Takes pictures already decoded, so no file access or PNG decoding counts on the Qt side.
void QtPage(QImage& target, const QString& text, const QImage (&pictures)[2]) {
    QPainter painter(&target);
    painter.fillRect(10, 10, 220, 275, Qt::white);
    painter.setFont(KJScreenImage::Font(12));
    painter.setPen(QColor(65, 80, 123));
    QRect used;
    painter.drawText(QRect(10, 10, 206, 275), Qt::TextWordWrap, text, &used);
    // The wrapped text's measured rectangle decides where the first picture goes. Text 60 rows
    // high ends at row 69, so the first picture starts at 79, its caption box at 172 and the
    // second picture at 186.
    int y = used.bottom() + 10;
    for (int i = 0; i < 2; ++i) {
        painter.drawImage(10, y, pictures[i]);
        y += pictures[i].height();
        painter.drawText(QRect(10, y + 3, 210, 17), Qt::AlignHCenter, kCaptions[i]);
        y += 17;
    }
}

// Two pages: the second holds the rest of the text and both pictures.
const QString& Text() {
    // Built once and shared: Device stores this string in the item and the benchmark later cuts it
    // at the page's start offset, so both must use the same text.
    static const QString text = Words(95);
    return text;
}

void BM_NewsPageTurn(benchmark::State& state) {
    const QString& text = Text();
    Drop drop;
    KJQueue queue(&drop);
    KJQueue::SetApplicationQueue(&queue);
    UIBoard* root = UIBoard::GetGlobalBoard();
    KJScreenImage* surface = KJScreenImage::GetOffImage();
    // The screen draws into the surface whose pixmap QtPage later receives, so both sides write to
    // the same memory.
    root->SetOffImage(surface);
    const std::u16string path = PathOf(kItem);
    auto screen = std::make_unique<NetContent>(nullptr, path.c_str(), 0, 0);
    root->AddUI({0, 0}, screen.get(), 0, 1);
    root->SetFocusToUI(screen.get(), 1);
    root->RePaint();
    // Called by hand, because Drop discards whatever the queue delivers.
    screen->OnSysMSGHandle({NetContent::BMSG_NEWS_ARROWS_REPAINT, 0, 0, 0});
    if (!screen->Pages().HasNext()) {
        const std::string why = "the item has one page: " + std::to_string(screen->Pages().Count()) +
                                " pages, " + std::to_string(screen->Placed().size()) + " pictures";
        state.SkipWithError(why.c_str());
        return;
    }
    // The rest of the text as the second page shows it.
    screen->MSGHandle({MSG_KEY_UP, KEY_DOWN, 0, 0});
    screen->OnSysMSGHandle({NetContent::BMSG_NEWS_ARROWS_REPAINT, 0, 0, 0});
    const QString rest = text.mid(screen->Pages().Start());
    const size_t placed = screen->Placed().size();
    screen->MSGHandle({MSG_KEY_UP, KEY_UP, 0, 0});
    screen->OnSysMSGHandle({NetContent::BMSG_NEWS_ARROWS_REPAINT, 0, 0, 0});
    if (placed != 2) {
        state.SkipWithError("the pictures are not on the second page");
        return;
    }
    // A new QImage has undefined pixels, hence the fills. Size and format match the stored
    // pictures; the colours need not.
    QImage pictures[2] = {QImage(200, kHeights[0], QImage::Format_RGB32),
                          QImage(200, kHeights[1], QImage::Format_RGB32)};
    pictures[0].fill(Qt::blue);
    pictures[1].fill(Qt::green);
    Clock::duration reader{};
    Clock::duration qt{};
    benchmark::IterationCount turned = 0;
    // Only t0 to t1 and t2 to t3 are added up. Turning back falls between them, and Google
    // Benchmark's own time covers everything, so the counters are the figures to read.
    for (auto _ : state) {
        // The turn and the arrow update it posts.
        const auto t0 = Clock::now();
        screen->MSGHandle({MSG_KEY_UP, KEY_DOWN, 0, 0});
        screen->OnSysMSGHandle({NetContent::BMSG_NEWS_ARROWS_REPAINT, 0, 0, 0});
        const auto t1 = Clock::now();
        // Counts a turn only if it reached page 1 with both pictures placed; otherwise a cheaper
        // page would pass as a fast result.
        turned += screen->Pages().Current() == 1 && screen->Placed().size() == 2 ? 1 : 0;
        screen->MSGHandle({MSG_KEY_UP, KEY_UP, 0, 0});
        screen->OnSysMSGHandle({NetContent::BMSG_NEWS_ARROWS_REPAINT, 0, 0, 0});
        const auto t2 = Clock::now();
        QtPage(*surface->GetPixmap(), rest, pictures);
        const auto t3 = Clock::now();
        reader += t1 - t0;
        qt += t3 - t2;
    }
    if (turned != state.iterations()) {
        state.SkipWithError("a turn did not happen");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["reader_us"] = std::chrono::duration<double, std::micro>(reader).count() / n;
    state.counters["qt_us"] = std::chrono::duration<double, std::micro>(qt).count() / n;
    // Above 1 the reader is slower: 300 us against 200 us gives 1.5.
    state.counters["ratio"] = std::chrono::duration<double>(reader).count() /
                              std::chrono::duration<double>(qt).count();
    // The root was given a raw pointer to the screen, so it is emptied before the screen is
    // destroyed. The queue is a local, so its global pointer is cleared before it goes out of
    // scope.
    root->RemoveAllUI();
    screen.reset();
    KJQueue::SetApplicationQueue(nullptr);
}
BENCHMARK(BM_NewsPageTurn)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) {
    // Must precede the application object, whose constructor picks the platform plugin; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Device(Text());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
