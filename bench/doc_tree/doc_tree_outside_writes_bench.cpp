// The document pane opened right after a group of 5,000 nodes (200 roots, each with four
// children of five children each) was written from outside, so the writes' change batches
// reach the pane while it opens and while a person drags in it.
// 1. Open with every node expanded, to the first painted frame of all rows, against reading
//    the group's rows right before and after. Goal: within 2x the read plus 30 ms. The big
//    write's hand-over to synchronisation has ended here; 20 rows written from outside just
//    before reach the pane as it opens.
// 2. A root pressed, dragged with window mouse events at a person's pace and released on the
//    top half of another root. Goal: every drop takes (painted before its target within
//    100 ms of the release, and stored right before it).
// 3. A document created from the tree while its group loads again. Goal: opened within 2x the
//    read plus 30 ms of the create.
// `--rounds N` (default 5); run several copies at once to load the machine.
#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/view/desktop/doc/duvu_zir_node_tree_node_widget.h"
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
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace tavrio;

namespace {

using bench::await;

using bench_doc_tree::BenchHost;

constexpr int kRoots = 200;
constexpr int kChildren = 4;
constexpr int kGrandchildren = 5;
constexpr int kNodes = kRoots * (1 + kChildren * (1 + kGrandchildren));
// Written from outside right before the expanded tree opens.
constexpr int kLateRows = 20;

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

QString nodeId(const QString &group, int i)
{
    return QStringLiteral("%1-%2").arg(group).arg(i, 5, 10, QLatin1Char('0'));
}

// Writes the group and its 5,000 nodes in one batch and returns the roots' ids in order.
// The batch's change notices are still on their way when this returns.
QStringList writeGroup(DocServiceImpl &docs, BenchHost &host, const QString &group, bool expandAll)
{
    cloud_client::DuvuZirGroup g;
    g.uuid = cloud_client::UuidValue(group);
    g.title = QStringLiteral("分组 ") + group;
    g.docRepoId = QStringLiteral("r1");
    g.orderIndex = 0;
    await(docs.createDocGroup(g));
    host.group = group;
    host.groups = {g};

    QList<cloud_client::DuvuZirNode> rows;
    QStringList roots;
    base::Json expanded = base::Json::object();
    int next = 0;
    auto add = [&](std::optional<QString> parent, int order) {
        cloud_client::DuvuZirNode n;
        const QString id = nodeId(group, next++);
        n.uuid = cloud_client::UuidValue(id);
        n.docRepoId = QStringLiteral("r1");
        n.docGroupId = group;
        n.puuid = parent;
        n.orderIndex = order;
        n.title = QStringLiteral("文档 %1").arg(next);
        rows << n;
        if (expandAll)
            expanded[base::toStd(id)] = true;
        return id;
    };
    for (int r = 0; r < kRoots; ++r) {
        const QString root = add(std::nullopt, r);
        roots << root;
        for (int c = 0; c < kChildren; ++c) {
            const QString child = add(root, c);
            for (int gc = 0; gc < kGrandchildren; ++gc)
                add(child, gc);
        }
    }
    if (expandAll)
        await(docs.writeDocTreeExpandStatus(group, base::fromStd(expanded.dump())));
    await(docs.createDocNodesWithContents(rows, {}));
    return roots;
}

struct Pane
{
    std::unique_ptr<DuvuZirTreeController> controller;
    std::unique_ptr<QWidget> window;
    DuvuZirTreeView *view = nullptr;

    void open(const QString &space, BenchHost &host)
    {
        controller = std::make_unique<DuvuZirTreeController>(space);
        controller->onInit(&host);
        window = std::make_unique<QWidget>();
        window->resize(320, 900);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new DuvuZirTreeView(controller.get(), window.get());
        layout->addWidget(view);
        window->show();
    }
    void close()
    {
        window.reset();
        controller.reset();
        while (content::runningDetached() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    DuvuZirNodeTreeNodeWidget *row(const QString &uuid) const
    {
        for (QWidget *w : view->rowWidgets())
            if (auto *r = dynamic_cast<DuvuZirNodeTreeNodeWidget *>(w); r && r->node() && r->node()->uuid() == uuid)
                return r;
        return nullptr;
    }
    QStringList visibleRows() const
    {
        QStringList out;
        for (QWidget *w : view->rowWidgets())
            if (auto *r = dynamic_cast<DuvuZirNodeTreeNodeWidget *>(w); r && r->node())
                out << r->node()->uuid();
        return out;
    }
};

// Runs the loop for `ms`, as the time between two pointer samples of a hand.
void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms - int(t.elapsed()));
}

template <typename Done>
bool runUntil(Done done, int deadlineMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > deadlineMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("TAVRIO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int rounds = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--rounds")
            rounds = std::max(1, QByteArray(argv[i + 1]).toInt());
    const QString space = QStringLiteral("bench");
    bench::openSpace(home, space);
    auto &docs = DocServiceImpl::getInstance(space);
    cloud_client::DuvuZirRepository repo;
    repo.uuid = cloud_client::UuidValue(QStringLiteral("r1"));
    repo.title = QStringLiteral("基准仓库");
    await(docs.createDocRepository(repo));

    std::vector<double> reads, opens, dropTimes, creates;
    int taken = 0, lost = 0, unopened = 0;
    for (int round = 0; round < rounds; ++round) {
        // 1. The whole tree expanded.
        {
            BenchHost host;
            const QString group = QStringLiteral("open%1").arg(round);
            const QStringList roots = writeGroup(docs, host, group, true);
            // The big write's own work (its hand-over to synchronisation) is done before the
            // timing starts; a few more rows written from outside reach the pane as it opens.
            while (content::runningDetached() > 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            pause(50);
            QList<cloud_client::DuvuZirNode> late;
            for (int i = 0; i < kLateRows; ++i) {
                cloud_client::DuvuZirNode n;
                n.uuid = cloud_client::UuidValue(nodeId(group, kNodes + i));
                n.docRepoId = QStringLiteral("r1");
                n.docGroupId = group;
                n.puuid = roots[i];
                n.orderIndex = kChildren;
                n.title = QStringLiteral("外部文档 %1").arg(i);
                late << n;
            }
            await(docs.createDocNodesWithContents(late, {}));
            // The same read right before and right after the open: the machine's load and the
            // writes' own work behind them weigh on both alike.
            auto timedRead = [&] {
                QElapsedTimer t;
                t.start();
                const auto all = await(docs.queryDocNodeList(group));
                if (all.size() != kNodes + kLateRows)
                    std::printf("read %lld rows\n", qlonglong(all.size()));
                return msSince(t);
            };
            const double before = timedRead();
            Pane pane;
            QElapsedTimer t;
            t.start();
            pane.open(space, host);
            const bool shown = runUntil(
                [&] { return pane.controller->getExpandedDocNodeList(group).size() == kNodes + kLateRows; }, 10000);
            pane.view->rebuild();
            pane.view->list()->layoutNow();
            pane.window->repaint();
            opens.push_back(msSince(t));
            if (!shown)
                std::printf("open: the expanded tree never showed its %d rows\n", kNodes);
            reads.push_back((before + timedRead()) / 2);
            pane.close();
        }
        // 2. The drag, the group's write notices arriving meanwhile.
        {
            BenchHost host;
            const QString group = QStringLiteral("drag%1").arg(round);
            const QStringList roots = writeGroup(docs, host, group, false);
            const QString dragged = roots[5], target = roots[2];
            Pane pane;
            pane.open(space, host);
            QWindow *window = pane.window->windowHandle();
            if (!runUntil([&] { return pane.row(dragged) && pane.row(target); }, 10000)) {
                std::printf("drag %d: the roots never showed\n", round);
                ++lost;
                pane.close();
                continue;
            }
            auto at = [&](const QString &uuid, int y) {
                auto *r = pane.row(uuid);
                return r ? window->mapFromGlobal(r->mapToGlobal(QPoint(40, y))) : QPoint();
            };
            const QPoint start = at(dragged, DuvuZirNodeTreeNodeWidget::kHeight / 2);
            QTest::mousePress(window, Qt::LeftButton, {}, start);
            // About a third of a second from press to release, a sample every 16 ms.
            QPoint end = start;
            for (int step = 1; step <= 20; ++step) {
                pause(16);
                const QPoint aim = at(target, 8);
                if (!aim.isNull())
                    end = aim;
                QTest::mouseMove(window, start + (end - start) * step / 20);
            }
            pause(16);
            QTest::mouseMove(window, end);
            QElapsedTimer t;
            t.start();
            QTest::mouseRelease(window, Qt::LeftButton, {}, end);
            const bool painted = runUntil(
                [&] {
                const QStringList rows = pane.visibleRows();
                const qsizetype i = rows.indexOf(dragged);
                return i >= 0 && i + 1 < rows.size() && rows[i + 1] == target;
                },
                2000);
            pane.window->repaint();
            const double ms = msSince(t);
            while (content::runningDetached() > 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QList<cloud_client::DuvuZirNode> storedRoots;
            for (const auto &row : await(docs.queryDocNodeList(group)))
                if (!row.puuid)
                    storedRoots << row;
            std::sort(storedRoots.begin(), storedRoots.end(),
                      [](const auto &a, const auto &b) { return a.orderIndex.value_or(0) < b.orderIndex.value_or(0); });
            QStringList order;
            for (const auto &row : storedRoots)
                order << row.uuid.toString();
            const qsizetype i = order.indexOf(dragged);
            const bool stored = i >= 0 && i + 1 < order.size() && order[i + 1] == target;
            if (painted && stored) {
                ++taken;
                dropTimes.push_back(ms);
            } else {
                ++lost;
                std::printf("drag %d: drop lost (%s%s)\n", round, painted ? "" : "not shown ",
                            stored ? "" : "not stored");
            }
            pane.close();
        }
        // 3. A create while the group loads again.
        {
            BenchHost host;
            const QString group = QStringLiteral("create%1").arg(round);
            writeGroup(docs, host, group, false);
            Pane pane;
            pane.open(space, host);
            runUntil(
                [&] {
                return pane.controller->getDocTreeForGroup(group) && !pane.controller->isDocGroupTreeLoading(group)
                       && content::runningDetached() == 0;
                },
                10000);
            QElapsedTimer t;
            t.start();
            pane.controller->ensureDocGroupTreeLoaded(group, true);
            content::startDetached(pane.controller->createDocNode(std::nullopt, std::nullopt, group),
                                   QStringLiteral("create"));
            if (runUntil([&] { return !host.opened.isEmpty(); }, 5000)) {
                creates.push_back(msSince(t));
            } else {
                ++unopened;
                std::printf("create %d: the new document never opened\n", round);
            }
            pane.close();
        }
    }
    const double read = median(reads), open = median(opens);
    const double goal = 2 * read + 30;
    const double slowest = dropTimes.empty() ? 0 : *std::max_element(dropTimes.begin(), dropTimes.end());
    std::printf("read 5,000 rows              %8.1f ms (median of %zu, each the mean of the reads before and after)\n",
                read, reads.size());
    std::printf("open, all expanded, painted  %8.1f ms  goal <= %.1f ms  %s\n", open, goal,
                open <= goal ? "ok" : "MISSED");
    std::printf("drops taken                  %d of %d\n", taken, taken + lost);
    std::printf("release to painted drop      %8.1f ms median, %.1f ms slowest  goal <= 100 ms  %s\n",
                median(dropTimes), slowest, lost == 0 && slowest <= 100 ? "ok" : "MISSED");
    const double create = median(creates);
    const double slowestCreate = creates.empty() ? 0 : *std::max_element(creates.begin(), creates.end());
    std::printf("create while loading, opened %8.1f ms median, %.1f ms slowest  goal <= %.1f ms  %s (%d not opened)\n",
                create, slowestCreate, goal, unopened == 0 && create <= goal ? "ok" : "MISSED", unopened);
    return lost == 0 && unopened == 0 ? 0 : 1;
}
