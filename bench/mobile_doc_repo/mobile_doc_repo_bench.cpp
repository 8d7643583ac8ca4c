// The phone's repository page over 20 folders of 100 documents each, shown in
// a phone-sized window: a document is created in one of its folders through
// the document service, as another page, an AI tool or the MCP server writes
// it, and timed until the page paints its new count (N 个文件夹 · M 篇文档).
// The baseline, in the same run, is the same write timed to its change notice
// on the data-change hub: what the page adds is the difference. The event
// loop's longest stall over all rounds is given too.
#include "app/service/doc/doc_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/theme/theme_installer.h"
#include "app/view/mobile/doc/repo/mobile_doc_repository_controller.h"
#include "app/view/mobile/doc/repo/mobile_doc_repository_page.h"
#include "bench/support/bench_await.h"
#include "bench/support/bench_space.h"
#include "bench/support/bench_until.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tavrio;

namespace {

using bench::await;

constexpr int kFolders = 20;
constexpr int kPerFolder = 100;
constexpr int kRounds = 20;
// A page that does not follow the write never paints it: the round gives up.
constexpr int kGiveUpMs = 2000;
const QString kSpace = QStringLiteral("bench");
const QString kRepo = QStringLiteral("bench-repo");

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

bool spinUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

cloud_client::DuvuZirNode nodeIn(const QString &group, int i)
{
    cloud_client::DuvuZirNode node;
    node.title = QStringLiteral("文档 %1").arg(i);
    node.docRepoId = kRepo;
    node.docGroupId = group;
    node.orderIndex = i;
    return node;
}

// Starts the write without waiting, as a writer elsewhere does.
void createLater(cloud_client::DuvuZirNode node)
{
    [](cloud_client::DuvuZirNode n) -> QCoro::Task<void> {
        co_await DocServiceImpl::getInstance(kSpace).createDocNode(std::move(n));
    }(std::move(node));
}

void report(const char *path, const std::vector<double> &times)
{
    std::printf("%-34s %8.2f %8.2f %8.2f\n", path, percentile(times, 0.5), percentile(times, 0.9),
                percentile(times, 1.0));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TAVRIO_PLATFORM", "mobile");
    QTemporaryDir home;
    qputenv("TAVRIO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    installTheme(app);
    bench::openSpace(home, kSpace);
    auto &docs = DocServiceImpl::getInstance(kSpace);
    cloud_client::DuvuZirRepository repo;
    repo.uuid = cloud_client::UuidValue(kRepo);
    repo.title = QStringLiteral("产品手册");
    await(docs.createDocRepository(repo));
    QStringList groups;
    for (int g = 0; g < kFolders; ++g) {
        cloud_client::DuvuZirGroup group;
        group.title = QStringLiteral("文件夹 %1").arg(g);
        group.docRepoId = kRepo;
        group.orderIndex = g;
        await(docs.createDocGroup(group));
        groups << group.uuid.toString();
        QList<cloud_client::DuvuZirNode> nodes;
        for (int i = 0; i < kPerFolder; ++i)
            nodes << nodeIn(groups.last(), i);
        await(docs.createDocNodesWithContents(nodes, {}));
    }

    int written = kFolders * kPerFolder;
    std::printf("mobile_doc_repo: %d rounds, a document created in one of %d folders of %d (%d documents)\n", kRounds,
                kFolders, kPerFolder, written);
    std::printf("%-34s %8s %8s %8s\n", "path", "p50 ms", "p90 ms", "max ms");

    std::vector<double> notified;
    for (int r = 0; r < kRounds; ++r) {
        bool heard = false;
        auto connection = QObject::connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged,
                                           [&](const DataKindChange &change) {
            heard = heard || change.kind == ZoltbakDataType::docNode;
        });
        QElapsedTimer timer;
        timer.start();
        createLater(nodeIn(groups[r % kFolders], 1000 + r));
        spinUntil([&] { return heard; }, 10'000);
        notified.push_back(double(timer.nsecsElapsed()) / 1e6);
        QObject::disconnect(connection);
        settle();
    }
    written += kRounds;

    QWidget window;
    window.resize(390, 844);
    auto *page = new MobileDocRepositoryPage(new MobileDocRepositoryController(kRepo), &window);
    page->resize(window.size());
    window.show();
    const auto line = [](int docs) { return QStringLiteral("%1 个文件夹 · %2 篇文档").arg(kFolders).arg(docs); };
    if (!spinUntil([&] { return page->subtitleLine() == line(written); }, 20'000))
        std::printf("the page never loaded (%s)\n", qPrintable(page->subtitleLine()));
    settle();

    std::vector<double> painted;
    double stall = 0;
    int never = 0;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        stall = std::max(stall, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    for (int r = 0; r < kRounds; ++r) {
        const QString expected = line(written + 1);
        bool shown = false;
        bench::Until paints([&](QObject *watched, QEvent *event) {
            if (event->type() == QEvent::Paint && watched->isWidgetType()
                && (watched == page || page->isAncestorOf(static_cast<QWidget *>(watched))))
                shown = shown || page->subtitleLine() == expected;
            return false;
        });
        QElapsedTimer timer;
        timer.start();
        gap.start();
        tick.start();
        createLater(nodeIn(groups[r % kFolders], 2000 + r));
        ++written;
        if (spinUntil([&] { return shown; }, kGiveUpMs))
            painted.push_back(double(timer.nsecsElapsed()) / 1e6);
        else
            ++never;
        settle();
        tick.stop();
        // A page that did not follow is read again, so the next round starts from what is stored.
        if (page->subtitleLine() != expected) [[maybe_unused]]
            auto reload = page->controller()->refresh();
        spinUntil([&] { return page->subtitleLine() == expected; }, 10'000);
    }
    report("write to hub notice (base)", notified);
    if (!painted.empty())
        report("write to count painted (page)", painted);
    if (never > 0)
        std::printf("%-34s %d of %d rounds (gave up after %d ms)\n", "count never painted", never, kRounds, kGiveUpMs);
    if (!painted.empty())
        std::printf("%-34s %8.2f %8.2f\n", "added by the page (p-to-p)",
                    percentile(painted, 0.5) - percentile(notified, 0.5),
                    percentile(painted, 0.9) - percentile(notified, 0.9));
    std::printf("%-34s %8.2f\n", "longest UI stall, all rounds", stall);
    return 0;
}
