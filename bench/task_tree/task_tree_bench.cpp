// The item tree of one task with 2,000 items up to three deep (roots carrying
// chains of 0 to 2 descendants), every item expanded, driven as a user does.
// 1. Opening the page to its first painted frame (load, build, lay out, paint),
//    against reading the task's 2,000 rows in the same run. Goal: within 2x the
//    read plus 30 ms.
// 2. A row in the middle clicked, a name typed into the input and Enter pressed,
//    to the frame that shows the new row. Goal: within 100 ms.
// 3. A sync burst of the items' notes (2,000 notes in 20 blocks of 100, each merged
//    and announced as the receiver does, the open item's note among them), to the
//    moment all is idle, with an item's note pane open against none in the same run.
//    Goal: within 1.2x of the burst with no pane plus 20 ms.
#include "app/entity/space_config.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/task/detail/notes/task_node_note_controller.h"
#include "app/view/desktop/task/detail/notes/task_node_note_view.h"
#include "app/view/desktop/task/tree/task_node_input.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/task/tree/task_node_list_page.h"
#include "app/view/desktop/task/tree/task_node_widget.h"
#include "bench/support/bench_await.h"
#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "local_store/src/services/local_zolt_task_service.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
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

// The burst below walks kItems / 100 blocks, so this has to stay a multiple of 100 or the notes of
// the last items would not be sent. 2000 gives 20 blocks.
constexpr int kItems = 2000;
const QString kTask = QStringLiteral("7a5c0000-0000-4000-8000-000000000001");

// Pads i to twelve decimal digits, so 42 ends in 000000000042. An index gives the same id wherever
// it is asked for, which lets the burst and the note pane name an item without looking it up.
QString uuidOf(int i)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Sorts its own copy, so the caller's order survives. Five samples give index 2, the true middle;
// an even count would give the upper of the two middle values. The list must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Returns at once, without running the event loop, when no detached work is counted. A caller that
// also needs queued events handled has to run the loop itself, as the burst does.
void settle()
{
    while (content::runningDetached() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform name while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, so the directory is removed only after the application
    // object is gone.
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
    auto &tasks = TaskServiceImpl::getInstance(space);

    cloud_client::ZoltTask task;
    task.uuid = cloud_client::UuidValue(kTask);
    task.name = QStringLiteral("基准任务");
    task.isCompleted = false;
    await(tasks.createTask(task));

    QList<cloud_client::ZoltTaskNode> rows;
    QSet<QString> expanded;
    int roots = 0;
    for (int i = 0; i < kItems;) {
        // Three roots in a row carry 0, 1 and 2 descendants, six items together. 333 such groups
        // make 1,998 items; root 999 takes one more, and root 1000 takes the last and loses its
        // child to the limit, which gives 1,001 roots.
        const int chain = roots % 3;
        QString parent;
        // The index moves here and not in the outer loop, so both loops test it and a chain is cut
        // off when the items run out.
        for (int level = 0; level <= chain && i < kItems; ++level, ++i) {
            cloud_client::ZoltTaskNode n;
            n.uuid = cloud_client::UuidValue(uuidOf(i));
            n.taskId = kTask;
            n.name = QStringLiteral("任务项 %1").arg(i);
            // Roots are numbered among themselves. A descendant is the sole child of its parent,
            // so 0 is enough.
            n.orderIndex = level == 0 ? roots : 0;
            if (!parent.isEmpty())
                n.puuid = parent;
            n.isCompleted = false;
            // One millisecond apart, so creation time rises strictly with the index.
            n.createTime = base::DateTime::fromMs(1700000000000 + i);
            rows << n;
            expanded.insert(uuidOf(i));
            parent = uuidOf(i);
        }
        ++roots;
    }
    const QString path = await(SpaceUtil::getDatabasePath(space));
    // The rows go in with one batch call on the space's database, and not one by one through the
    // task service.
    await(local_store::LocalZoltTaskService::getInstance(path).batchInsertTaskNodes(rows));
    std::printf("task of %d items, %d roots, up to 3 deep\n", kItems, roots);
    // Flushed so the line is out even if a later qFatal aborts the process.
    std::fflush(stdout);

    std::vector<double> reads, paints, enters;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        const auto all = await(tasks.queryTaskNodeListByTaskId(kTask));
        reads.push_back(msSince(t));

        auto controller = std::make_unique<TaskNodeListController>();
        // Set before setTask loads the items, so the first build already has the deep rows to
        // show.
        controller->expandedIds = expanded;
        auto window = std::make_unique<QWidget>();
        window->resize(400, 900);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Restarted here so that creating the controller and the bare window stays out of the
        // paint figure, while creating the page counts.
        t.restart();
        auto *page = new TaskNodeListPage(controller.get(), {}, nullptr, window.get());
        layout->addWidget(page);
        window->show();
        await(controller->setTask(task));
        // Build, layout and paint are forced in this order instead of being left to the event
        // loop, so the clock stops after a real frame and not after a request for one.
        page->rebuild();
        page->list()->layoutNow();
        window->repaint();
        paints.push_back(msSince(t));
        // Compared with this round's own read and not with kItems, because earlier rounds typed
        // rows into the same task.
        if (controller->visibleNodes.size() != all.size())
            std::printf("visible rows %lld of %lld\n", qlonglong(controller->visibleNodes.size()),
                        qlonglong(all.size()));

        // Bring a leaf in the middle on screen and click it, as a user picks a row.
        const auto middle = controller->visibleNodes[controller->visibleNodes.size() / 2];
        controller->setSelectedNode(middle);
        QElapsedTimer scrolled;
        scrolled.start();
        TaskNodeWidget *row = nullptr;
        // The widgets are asked for again on each pass, since scrolling can change which ones
        // exist. The row must lie wholly inside the viewport, so that the click lands on it. After
        // three seconds without it the run aborts.
        while (!row && scrolled.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            for (auto *r : page->rows())
                if (r->node() == middle && page->list()->viewport()->rect().contains(r->geometry()))
                    row = r;
        }
        if (!row)
            qFatal("the middle row never came on screen");
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(120, row->height() / 2));
        // Lets the work started by the click end before typing, so it does not run into the time
        // measured for Enter.
        settle();
        QLineEdit *field = page->input()->field();
        field->setFocus();
        // The round is part of the name, so a row added in an earlier round cannot be taken for
        // the new one.
        const QString name = QStringLiteral("新任务项 %1").arg(round);
        for (const QChar c : name) {
            // These characters have no key code of their own; the line edit inserts the text the
            // event carries.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
        // Typing is over at this point, so the figure covers Enter alone.
        t.restart();
        QTest::keyClick(field, Qt::Key_Return);
        // Until a frame shows the new row.
        bool shown = false;
        // A partly visible row is enough here, unlike for the click above. The repaint after the
        // match puts the frame into the time. On a timeout the message is printed and the three
        // seconds still enter the median.
        while (!shown && t.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            for (auto *r : page->rows())
                if (r->node() && r->node()->taskNode->name == name && r->isVisible()
                    && page->list()->viewport()->rect().intersects(r->geometry()))
                    shown = true;
            if (shown)
                window->repaint();
        }
        if (!shown)
            std::printf("the new row did not show\n");
        enters.push_back(msSince(t));
        // Detached work ends while the window is alive. The window then goes before the controller
        // its page points to.
        settle();
        window.reset();
    }
    // Every round's notes are newer than the last round's, so each merge writes them all.
    const auto burst = [&](int round) {
        QElapsedTimer t;
        t.start();
        // Block 3 covers items 300 to 399. Building the notes is inside the measured time, for
        // both kinds of burst alike.
        for (int block = 0; block < kItems / 100; ++block) {
            std::vector<base::Json> notes;
            for (int i = block * 100; i < (block + 1) * 100; ++i) {
                cloud_client::ZoltTaskNodeNoteRecord note;
                // Note i belongs to item i and keeps its id from burst to burst, so later bursts
                // update the same notes instead of adding more.
                note.uuid = cloud_client::UuidValue(
                    QStringLiteral("00000000-0000-4000-9000-%1").arg(i, 12, 10, QLatin1Char('0')));
                note.type = QStringLiteral("content");
                note.taskNodeId = uuidOf(i);
                note.content =
                    QStringLiteral(R"([{"type":"text","level":0,"text":"第 %1 轮的笔记 %2"}])").arg(round).arg(i);
                note.deleted = false;
                // The round adds a second each, so round 4 is stamped at least a second later than
                // round 3 even if the clock had not moved between them.
                note.updateTime = base::DateTime::fromMs(QDateTime::currentMSecsSinceEpoch() + round * 1000);
                notes.push_back(content::rowsOf(note).front());
            }
            // The merge is awaited before the change is announced, so a listener that reads on the
            // notice finds the new rows. The list is moved only in the last call, because the
            // merge still needs it.
            await(tasks.mergeRows(ZoltbakDataType::taskNodeNote, notes));
            DataChangeHub::markReceived(ZoltbakDataType::taskNodeNote);
            await(DataChangeNotifier::instance().notifyUpdate(ZoltbakDataType::taskNodeNote, std::move(notes)));
        }
        // settle() alone would skip the loop if nothing detached were running, and queued updates
        // would then fall outside the time.
        QCoreApplication::processEvents();
        settle();
        return msSince(t);
    };
    std::vector<double> bare, withPane;
    int round = 0;
    // Bursts without and with a pane alternate, so a slow drift of the machine touches both
    // medians. The round counter runs from 1 to 10 across both, odd for bare and even for the
    // pane.
    for (int i = 0; i < 5; ++i) {
        bare.push_back(burst(++round));
        auto pane = std::make_unique<TaskNodeNoteController>();
        auto window = std::make_unique<QWidget>();
        window->resize(900, 600);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new TaskNodeNoteView(pane.get(), window.get()));
        window->show();
        cloud_client::ZoltTaskNode open;
        // Item 1000 is the first of block 10, so its note arrives halfway through the burst.
        open.uuid = cloud_client::UuidValue(uuidOf(kItems / 2));
        pane->openTaskNode(open, 1);
        // Opening the note has to finish first, or its loading would be charged to the burst.
        settle();
        withPane.push_back(burst(++round));
        // Tests that the pane took in the burst just timed, by the round number at the start of
        // its first block. A mismatch prints the shown and the stored text; the sample is already
        // recorded and stays.
        const auto *shown = pane->editController();
        if (!shown || shown->blockManager().blocks.empty()
            || !shown->blockManager().blocks.front()->element()->getText().startsWith(
                QStringLiteral("第 %1 轮").arg(round)))
            std::printf("the open note did not show the burst's version: %s / %s\n",
                        shown && !shown->blockManager().blocks.empty()
                            ? qPrintable(shown->blockManager().blocks.front()->element()->getText())
                            : "none",
                        qPrintable(await(tasks.queryTaskNodeNote(uuidOf(kItems / 2)))
                                       .value_or(cloud_client::ZoltTaskNodeNoteRecord())
                                       .content.value_or(QStringLiteral("no note"))));
        window.reset();
    }
    const double read = median(reads), paint = median(paints), enter = median(enters);
    std::printf("read %d rows               %8.1f ms (median of 5)\n", kItems, read);
    // With a read of 20 ms the limit is 2 * 20 + 30 = 70 ms.
    std::printf("first paint, all expanded   %8.1f ms  goal <= %.1f ms  %s (ratio %.2fx of the read)\n", paint,
                2 * read + 30, paint <= 2 * read + 30 ? "ok" : "MISSED", paint / read);
    std::printf("Enter in the middle         %8.1f ms  goal <= 100 ms  %s\n", enter, enter <= 100 ? "ok" : "MISSED");
    const double none = median(bare), open = median(withPane);
    std::printf("note burst, no pane         %8.1f ms (median of 5)\n", none);
    std::printf("note burst, note pane open  %8.1f ms  goal <= %.1f ms  %s\n", open, 1.2 * none + 20,
                open <= 1.2 * none + 20 ? "ok" : "MISSED");
    // A missed goal shows only in the printed text; the exit code is 0 either way.
    return 0;
}
