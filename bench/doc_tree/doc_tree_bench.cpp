// The document tree pane over a group of 5,000 nodes, eight levels deep (625 roots,
// each with a chain of seven descendants), every node expanded.
// 1. fetchDocTree to the first painted frame of the expanded tree, and a drag that
//    moves the last root before the first (625 siblings renumbered, one batch
//    written, the pane repainted), each against reading the group's 5,000 rows in
//    the same run. Goal: within 2x the read plus 30 ms.
// 2. A search keystroke over 5,000 contents of 2 KB that all match: total time to
//    the shown results and the longest stretch the UI loop was blocked. Goal: no
//    block over 16 ms.
#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "app/view/desktop/doc/duvu_zir_tree_view.h"
#include "base/json_util.h"
#include "bench/doc_tree/doc_tree_bench_host.h"
#include "bench/support/bench_await.h"
#include "bench/support/bench_space.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace tavrio;

namespace {

using bench::await;

using bench_doc_tree::BenchHost;

constexpr int kNodes = 5000;
constexpr int kPerLevel = 625;

QString uuidOf(int i)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// A 2 KB text of 40 lines, the keyword on two of them.
QString textOf(int i)
{
    QStringList lines;
    for (int l = 0; l < 40; ++l) {
        QString line = QStringLiteral("第%1篇第%2行 ").arg(i).arg(l);
        if (l == 3 || l == 27)
            line += QStringLiteral("路线图 ");
        while (line.size() < 25)
            line += QStringLiteral("内容");
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Longest gap between turns of the UI loop while it runs.
struct BlockProbe
{
    QTimer timer;
    QElapsedTimer since;
    double longest = 0;
    BlockProbe()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longest = std::max(longest, msSince(since));
            since.restart();
        });
    }
    void start()
    {
        longest = 0;
        since.start();
        timer.start();
    }
    void stop() { timer.stop(); }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("TAVRIO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    const QString space = QStringLiteral("bench");
    bench::openSpace(home, space);
    auto &docs = DocServiceImpl::getInstance(space);

    cloud_client::DuvuZirRepository repo;
    repo.uuid = cloud_client::UuidValue(QStringLiteral("r1"));
    repo.title = QStringLiteral("基准仓库");
    await(docs.createDocRepository(repo));
    BenchHost host;
    cloud_client::DuvuZirGroup group;
    group.uuid = cloud_client::UuidValue(QStringLiteral("g1"));
    group.title = QStringLiteral("大分组");
    group.docRepoId = QStringLiteral("r1");
    group.orderIndex = 0;
    await(docs.createDocGroup(group));
    host.groups << group;

    std::printf("filling %d nodes and contents...\n", kNodes);
    std::fflush(stdout);
    base::Json expanded = base::Json::object();
    QList<cloud_client::DuvuZirNode> rows;
    for (int i = 0; i < kNodes; ++i) {
        cloud_client::DuvuZirNode n;
        n.uuid = cloud_client::UuidValue(uuidOf(i));
        n.docRepoId = QStringLiteral("r1");
        n.docGroupId = QStringLiteral("g1");
        if (i >= kPerLevel)
            n.puuid = uuidOf(i - kPerLevel);
        n.orderIndex = i < kPerLevel ? i : 0;
        n.title = QStringLiteral("文档 %1").arg(i);
        await(docs.createDocNode(n));
        expanded[base::toStd(uuidOf(i))] = true;
        cloud_client::DuvuZirNodeContent c;
        c.uuid = cloud_client::UuidValue::generate();
        c.docNodeId = uuidOf(i);
        c.docRepoId = QStringLiteral("r1");
        c.docGroupId = QStringLiteral("g1");
        c.title = n.title;
        c.textContent = textOf(i);
        await(docs.updateDocNodeContent(c));
    }
    await(docs.writeDocTreeExpandStatus(QStringLiteral("g1"), base::fromStd(expanded.dump())));

    DuvuZirTreeController controller(space);
    controller.onInit(&host);
    while (content::runningDetached() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QWidget window;
    window.resize(320, 900);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new DuvuZirTreeView(&controller, &window);
    layout->addWidget(view);
    window.show();
    QCoreApplication::processEvents();
    auto paintNow = [&] {
        view->rebuild();
        view->list()->layoutNow();
        window.repaint();
    };

    std::vector<double> reads, loads, drags;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        const auto all = await(docs.queryDocNodeList(QStringLiteral("g1")));
        reads.push_back(msSince(t));
        if (all.size() != kNodes)
            std::printf("read %lld rows\n", qlonglong(all.size()));

        DuvuZirTreeController::clearCache();
        t.restart();
        await(controller.fetchDocTree(QStringLiteral("g1")));
        paintNow();
        loads.push_back(msSince(t));
        const qsizetype visible = controller.getExpandedDocNodeList(QStringLiteral("g1")).size();
        if (visible != kNodes)
            std::printf("visible rows %lld\n", qlonglong(visible));

        auto tree = controller.getDocTreeForGroup(QStringLiteral("g1"));
        const auto roots = *tree->roots;
        t.restart();
        await(controller.moveDocNodeByDrag(roots.front(), roots.back(), DragPosition::top));
        paintNow();
        drags.push_back(msSince(t));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double read = median(reads), load = median(loads), drag = median(drags);
    const double goal = 2 * read + 30;
    std::printf("read 5,000 rows          %8.1f ms (median of 5)\n", read);
    std::printf("fetch to painted frame   %8.1f ms  goal <= %.1f ms  %s\n", load, goal, load <= goal ? "ok" : "MISSED");
    std::printf("drag move + renumber 625 %8.1f ms  goal <= %.1f ms  %s\n", drag, goal, drag <= goal ? "ok" : "MISSED");

    // The drags' hand-over to synchronisation is no part of a keystroke.
    while (content::runningDetached() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();

    BlockProbe probe;
    std::vector<double> totals, blocks;
    const QStringList keys{QStringLiteral("路线"), QStringLiteral("路线图"), QStringLiteral("线图")};
    for (const auto &key : keys) {
        controller.setSearchText(key);
        probe.start();
        QElapsedTimer t;
        t.start();
        await(controller.searchDoc());
        paintNow();
        totals.push_back(msSince(t));
        // One more turn, so a block at the end is counted.
        QCoreApplication::processEvents();
        probe.stop();
        blocks.push_back(probe.longest);
        if (controller.searchResults().size() != kNodes)
            std::printf("results %lld\n", qlonglong(controller.searchResults().size()));
    }
    const double longest = *std::max_element(blocks.begin(), blocks.end());
    std::printf("search keystroke         %8.1f ms total (median of %zu)\n", median(totals), totals.size());
    std::printf("longest UI-loop block    %8.1f ms  goal <= 16 ms  %s\n", longest, longest <= 16 ? "ok" : "MISSED");
    return 0;
}
