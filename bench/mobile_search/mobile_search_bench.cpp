// The mobile search page in a 390 × 844 window over a space of 10,000 notes,
// 1,000 documents and 2,000 tasks: a 6-character keyword typed one key at a
// time (a key every 80 ms, each key starting its own search), then
// 1. the time from the last key to its hits shown, against the bare note
//    query for that keyword in the same run. Goal: within 150 ms;
// 2. the longest the UI thread stayed busy (one frame) while typing. Goal: 50 ms;
// 3. the 文档 and 任务 tabs until shown, and for 任务 scrolled to the end of its
//    500 cards, with the longest frame meanwhile.
#include "app/entity/space_config.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/mobile/search/mobile_search_controller.h"
#include "app/view/mobile/search/mobile_search_field.h"
#include "app/view/mobile/search/mobile_search_page.h"
#include "bench/support/bench_await.h"
#include "local_store/src/services/local_duvu_zir_service.h"
#include "local_store/src/services/local_zolt_note_service.h"
#include "local_store/src/services/local_zolt_task_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tavrio;

namespace {

using bench::await;

constexpr int kNotes = 10'000;
constexpr int kDocs = 1'000;
constexpr int kTasks = 2'000;
constexpr int kKeyGapMs = 80;
const QString kKeyword = QStringLiteral("search");

// "search", "searching" and "research" contain the whole keyword. "sea" matches only its first
// three letters, so it drops out as typing goes on.
const QStringList kWords{QStringLiteral("会议"), QStringLiteral("search"), QStringLiteral("计划"),
                         QStringLiteral("sea"),  QStringLiteral("周报"),   QStringLiteral("searching"),
                         QStringLiteral("需求"), QStringLiteral("阅读"),   QStringLiteral("research"),
                         QStringLiteral("总结")};

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Sorts a copy and takes the middle value, index 2 of the five rounds. An even count would give
// the upper of the two middle values, and an empty list is not allowed.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Steps of 3 through ten words visit all ten before repeating, so twelve steps give the full list
// plus two repeats. For i = 0 the indices run 0, 3, 6, 9, 2 and so on. The number i only shifts
// the starting word, which means that every text contains the keyword.
QString textOf(int i)
{
    QString text;
    for (int w = 0; w < 12; ++w)
        text += kWords[(i * 7 + w * 3) % kWords.size()] + QLatin1Char(' ');
    return text;
}

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Records how long the event loop went without turning: the longest frame.
class FrameWatch final : public QObject
{
public:
    // A zero-interval timer fires whenever the event loop comes round, so the gap between two
    // ticks is the time the thread was held up. Ticks at 2, 5 and 45 ms give gaps of 2, 3 and 40,
    // and 40 is kept. It sees nothing unless the caller keeps the loop turning.
    FrameWatch()
    {
        _timer.setInterval(0);
        connect(&_timer, &QTimer::timeout, this, [this] {
            const double now = msSince(_clock);
            _longest = std::max(_longest, now - _last);
            _last = now;
        });
    }
    // Clears the previous result, so one watch can serve several phases in turn. With _last at 0,
    // the first gap is measured from this call.
    void start()
    {
        _clock.start();
        _last = 0;
        _longest = 0;
        _timer.start();
    }
    double stop()
    {
        _timer.stop();
        return _longest;
    }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    double _last = 0;
    double _longest = 0;
};

// Polls without sleeping and without a time limit. A pass handles events for about 2 ms at most,
// so done() is asked again soon after the state changes.
void spin(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// Waits with the event loop running, where a sleep would stall the searches that earlier keys
// started.
void spinFor(int ms)
{
    QElapsedTimer t;
    t.start();
    spin([&] { return t.elapsed() >= ms; });
}

// Fills the database at path through the local store's batch inserts. Ids are made here and not
// left to the store, because documents must name their repository and group, and contents their
// node, before anything is written.
void seed(const QString &path)
{
    // A fixed start with items one minute apart gives the same distinct times in each run, a
    // higher i being newer.
    const qint64 start = 1'700'000'000'000;
    QList<cloud_client::ZoltNote> notes;
    for (int i = 0; i < kNotes; ++i) {
        cloud_client::ZoltNote note;
        note.uuid = cloud_client::UuidValue(uuid());
        // Titles cycle through the ten words, three of which contain the keyword, so 3,000 of the
        // 10,000 titles match. The texts match in all of them.
        note.title = QStringLiteral("笔记 %1 ").arg(i) + kWords[i % kWords.size()];
        note.noteType = QStringLiteral("richtext");
        note.textContent = textOf(i);
        note.previewContent = note.textContent;
        // Forty different tags, each on 250 notes.
        note.tags = QStringLiteral("标签%1").arg(i % 40);
        note.createTime = base::DateTime::fromMs(start + qint64(i) * 60'000);
        note.updateTime = note.createTime;
        notes << note;
    }
    await(local_store::LocalZoltNoteService::getInstance(path).batchInsertNotes(notes));

    cloud_client::DuvuZirRepository repo;
    repo.uuid = cloud_client::UuidValue(uuid());
    repo.title = QStringLiteral("仓库");
    cloud_client::DuvuZirGroup group;
    group.uuid = cloud_client::UuidValue(uuid());
    group.docRepoId = repo.uuid.toString();
    group.title = QStringLiteral("分组");
    QList<cloud_client::DuvuZirNode> nodes;
    QList<cloud_client::DuvuZirNodeContent> contents;
    for (int i = 0; i < kDocs; ++i) {
        cloud_client::DuvuZirNode node;
        node.uuid = cloud_client::UuidValue(uuid());
        node.docRepoId = repo.uuid.toString();
        node.docGroupId = group.uuid.toString();
        node.title = QStringLiteral("文档 %1 ").arg(i) + kWords[(i + 1) % kWords.size()];
        node.createTime = base::DateTime::fromMs(start + qint64(i) * 60'000);
        node.updateTime = node.createTime;
        // A document is two records: the node, and a content record with its own uuid that points
        // back through docNodeId and repeats the title and the parent ids.
        cloud_client::DuvuZirNodeContent content;
        content.uuid = cloud_client::UuidValue(uuid());
        content.docNodeId = node.uuid.toString();
        content.docRepoId = node.docRepoId;
        content.docGroupId = node.docGroupId;
        content.title = node.title;
        content.textContent = textOf(i + 1);
        content.previewContent = content.textContent;
        content.createTime = node.createTime;
        content.updateTime = node.createTime;
        nodes << node;
        contents << content;
    }
    auto &docs = local_store::LocalDuvuZirService::getInstance(path);
    // Parents go in before the records that refer to them: repository, group, nodes, then
    // contents.
    await(docs.batchInsertDocRepos({repo}));
    await(docs.batchInsertDocGroups({group}));
    await(docs.batchInsertDocNodes(nodes));
    await(docs.batchInsertDocNodeContents(contents));

    QList<cloud_client::ZoltTask> tasks;
    for (int i = 0; i < kTasks; ++i) {
        cloud_client::ZoltTask task;
        task.uuid = cloud_client::UuidValue(uuid());
        task.name = QStringLiteral("任务 %1 ").arg(i) + kWords[i % kWords.size()];
        task.description = textOf(i + 3);
        // Tasks 0, 3, 6 and so on are completed, 667 of the 2,000.
        task.isCompleted = i % 3 == 0;
        task.createTime = base::DateTime::fromMs(start + qint64(i) * 60'000);
        tasks << task;
    }
    await(local_store::LocalZoltTaskService::getInstance(path).batchInsertTasks(tasks));
}

} // namespace

int main(int argc, char **argv)
{
    // Has to precede QApplication, which picks the platform as it is constructed.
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
    // Comes after the space is registered, since the database path is looked up by the space's id.
    seed(await(SpaceUtil::getDatabasePath(space)));
    std::printf("space of %d notes, %d documents and %d tasks; keyword \"%s\" typed a key every %d ms\n", kNotes, kDocs,
                kTasks, qPrintable(kKeyword), kKeyGapMs);
    // Shows the heading before the long rounds even when stdout is a pipe or a file and therefore
    // buffered.
    std::fflush(stdout);

    // The lists get one value per round and are reduced to medians at the end; the two hit counts
    // keep the last round's figure.
    std::vector<double> bare, shown, frames, docTab, taskTab, taskAll, taskFrames;
    int docHits = 0, taskHits = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        // Runs before this round's page exists, so no search of the page competes with it. Its
        // answer is also used to check the page's hit count below.
        const auto answer = await(NoteServiceImpl::getInstance(space).queryNoteList(kKeyword, {}, {}, std::nullopt));
        bare.push_back(msSince(t));

        QWidget window;
        window.resize(390, 844);
        // The page is a child of the window on the stack and is destroyed with it, so each round
        // starts with a new page and controller.
        auto *page = new MobileSearchPage(new MobileSearchController({}, GlobalSearchSources::forSpace(space)),
                                          &window);
        page->resize(390, 844);
        window.show();
        MobileSearchController *controller = page->controller();
        // Lets the search the page makes on opening finish, so that it is not mixed into the
        // typing figures.
        spin([&] { return controller->searchCount() > 0 && !controller->isLoading(); });
        window.repaint();

        MobileSearchField *field = page->field();
        FrameWatch watch;
        watch.start();
        for (int k = 0; k < kKeyword.size(); ++k) {
            // No wait before the first key: six keys have five gaps, at least 400 ms of typing.
            if (k > 0)
                spinFor(kKeyGapMs);
            field->insert(kKeyword.mid(k, 1));
            // Restarts at the last key only, which leaves the earlier keys and their gaps out of
            // the time to the hits.
            if (k + 1 == kKeyword.size())
                t.restart();
        }
        // Read straight after the last key, so the wait below ends on an idle page whose newest
        // search is the one for the full keyword.
        const int last = controller->searchCount();
        spin([&] { return controller->searchCount() == last && !controller->isLoading(); });
        // Paints at once instead of waiting for a paint event, so the time taken next includes
        // drawing the hits.
        window.repaint();
        shown.push_back(msSince(t));
        frames.push_back(watch.stop());
        // Guards the comparison: the two times mean little side by side if the page and the query
        // found different numbers of notes. A mismatch is printed and the run goes on.
        if (controller->results.size() != answer.size())
            std::printf("page shows %lld hits, the query gave %lld\n", qlonglong(controller->results.size()),
                        qlonglong(answer.size()));

        t.restart();
        controller->selectType(MobileSearchController::kDocType);
        // Ends at the first moment nothing is loading, so it counts on selectType having marked
        // the page as loading by the time it returns.
        spin([&] { return !controller->isLoading(); });
        window.repaint();
        docTab.push_back(msSince(t));
        docHits = int(controller->results.size());
        t.restart();
        // Started again for the task tab and stopped only after the scrolling, so its longest
        // frame covers both.
        watch.start();
        controller->selectType(MobileSearchController::kTaskType);
        spin([&] { return !controller->isLoading(); });
        window.repaint();
        taskTab.push_back(msSince(t));
        taskHits = int(controller->results.size());
        // Scrolled to the end over and over until every card is made.
        QScrollBar *bar = page->list()->verticalScrollBar();
        // Cards are made as the list is scrolled, and the maximum can grow with them, so the bar
        // is sent to the current maximum again on each pass until there is a card for every
        // result.
        spin([&] {
            bar->setValue(bar->maximum());
            return page->cards().size() == controller->results.size();
        });
        // The timer was not restarted after the tab was shown, so this figure includes the tab's
        // own time.
        taskAll.push_back(msSince(t));
        taskFrames.push_back(watch.stop());
    }
    const double query = median(bare), show = median(shown), frame = median(frames);
    std::printf("bare note query              %8.1f ms (median of 5)\n", query);
    // The goals affect only the printed word; a missed one still ends with exit code 0.
    std::printf("last key -> list shown       %8.1f ms  goal <= 150 ms  %s\n", show, show <= 150 ? "ok" : "MISSED");
    std::printf("longest frame while typing   %8.1f ms  goal <= 50 ms   %s\n", frame, frame <= 50 ? "ok" : "MISSED");
    std::printf("文档 tab (%d hits) shown    %8.1f ms\n", docHits, median(docTab));
    std::printf("任务 tab (%d hits) shown    %8.1f ms, scrolled to its end %.1f ms, longest frame %.1f ms\n", taskHits,
                median(taskTab), median(taskAll), median(taskFrames));
    return 0;
}
