// The mobile folder page's tree panel over a folder of 5,000 nodes, six levels
// deep (500 roots, then five levels of 900 nodes, each under the node above it).
// 1. Build: the folder's rows made into the mobile tree, every node expanded,
//    the panel's rows laid out and painted. Baseline in the same run: the
//    desktop tree model's build (DuvuZirTree::build) over the same rows.
//    Goal: under 100 ms. The read of the rows is timed on its own, and with
//    the build as the page's load does it.
// 2. Move: a drag that puts the last root before the first (500 siblings
//    renumbered and saved in one batch, the panel repainted). Goal: under 200 ms.
#include "app/entity/space_config.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/view/desktop/doc/duvu_zir_tree.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_controller.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_view.h"
#include "bench/support/bench_await.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavrio;

namespace {

using bench::await;

constexpr int kRoots = 500;
constexpr int kPerLevel = 900;
constexpr int kLevels = 6;
constexpr int kNodes = kRoots + kPerLevel * (kLevels - 1);

QString uuidOf(int i)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// Level 0 holds the roots; node j of level k > 0 hangs under node j of level k - 1 (a root for level 1).
QString parentOf(int i)
{
    if (i < kRoots)
        return {};
    const int level = 1 + (i - kRoots) / kPerLevel;
    const int j = (i - kRoots) % kPerLevel;
    return level == 1 ? uuidOf(j % kRoots) : uuidOf(kRoots + (level - 2) * kPerLevel + j);
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void expandAll(const DuvuZirTree &tree)
{
    for (const auto &node : tree.getList())
        node->expanded = true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("TAVRIO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    const QString space = QStringLiteral("bench");
    await(ConfigServiceImpl::instance().init(home.filePath(QStringLiteral("config"))));
    SpaceConfig spaceConfig;
    spaceConfig.uuid = space;
    spaceConfig.storagePath = home.filePath(QStringLiteral("space"));
    await(SpaceConfigService::instance().addConfig(spaceConfig));
    await(SpaceConfigService::instance().updateCurrentSpace(space));
    auto &docs = DocServiceImpl::getInstance(space);

    cloud_client::DuvuZirRepository repo;
    repo.uuid = cloud_client::UuidValue(QStringLiteral("r1"));
    repo.title = QStringLiteral("基准仓库");
    await(docs.createDocRepository(repo));
    cloud_client::DuvuZirGroup group;
    group.uuid = cloud_client::UuidValue(QStringLiteral("g1"));
    group.title = QStringLiteral("大文件夹");
    group.docRepoId = QStringLiteral("r1");
    group.orderIndex = 0;
    await(docs.createDocGroup(group));

    std::printf("filling %d nodes, %d levels...\n", kNodes, kLevels);
    std::fflush(stdout);
    for (int i = 0; i < kNodes; ++i) {
        cloud_client::DuvuZirNode n;
        n.uuid = cloud_client::UuidValue(uuidOf(i));
        n.docRepoId = QStringLiteral("r1");
        n.docGroupId = QStringLiteral("g1");
        if (const QString parent = parentOf(i); !parent.isEmpty())
            n.puuid = parent;
        n.orderIndex = i < kRoots ? i : 0;
        n.title = QStringLiteral("文档 %1").arg(i);
        await(docs.createDocNode(n));
    }
    while (content::runningDetached() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    auto *controller = new MobileDocTreeController(space);
    controller->groupId = QStringLiteral("g1");
    controller->repositoryId = QStringLiteral("r1");
    QWidget window;
    window.resize(390, 844);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new MobileDocTreeView(controller, {group}, group, QStringLiteral("g1"), {}, {}, &window);
    layout->addWidget(view);
    window.show();
    while (content::runningDetached() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    auto paintNow = [&] {
        view->flush();
        view->list()->layoutNow();
        window.repaint();
    };

    std::vector<double> reads, models, builds, fetches, moves;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        const auto rows = await(docs.queryDocNodeList(QStringLiteral("g1")));
        reads.push_back(msSince(t));
        QList<DuvuZirNodePtr> shared;
        for (const auto &row : rows)
            shared << std::make_shared<cloud_client::DuvuZirNode>(row);
        t.restart();
        const DuvuZirTree model = DuvuZirTree::build(shared);
        models.push_back(msSince(t));

        controller->tree.reset();
        t.restart();
        controller->buildTree(rows);
        expandAll(*controller->tree);
        controller->updateView();
        paintNow();
        builds.push_back(msSince(t));

        controller->tree.reset();
        t.restart();
        await(controller->fetchDocTree());
        expandAll(*controller->tree);
        controller->updateView();
        paintNow();
        fetches.push_back(msSince(t));
        if (view->entries().size() != kNodes + 1)
            std::printf("rows %lld\n", qlonglong(view->entries().size()));

        const auto roots = *controller->tree->roots;
        t.restart();
        await(controller->moveDocNodeByDrag(roots.front(), roots.back(), DragPosition::top));
        paintNow();
        moves.push_back(msSince(t));
        if (controller->tree->roots->front() != roots.back())
            std::printf("the move did not land\n");
    }
    const double read = median(reads), model = median(models), build = median(builds), fetch = median(fetches),
                 move = median(moves);
    std::printf("read 5,000 rows                    %8.1f ms (median of 5)\n", read);
    std::printf("desktop tree model build (baseline) %7.1f ms\n", model);
    std::printf("mobile tree build, expanded, painted %6.1f ms  goal < 100 ms  %s\n", build,
                build < 100 ? "ok" : "MISSED");
    std::printf("with the read: fetch, build, painted %6.1f ms\n", fetch);
    std::printf("move among 500 siblings, saved     %8.1f ms  goal < 200 ms  %s\n", move, move < 200 ? "ok" : "MISSED");
    while (content::runningDetached() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return 0;
}
