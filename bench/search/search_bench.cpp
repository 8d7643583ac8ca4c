// The global search dialog over a space of 100,000 notes and 5,000 tasks: a
// keyword typed one key at a time (a key every 60 ms, each key starting its
// own search), then
// 1. the time from the last key to its hits painted, against the bare
//    substring scan of SQLite for that keyword in the same run. Goal: 100 ms;
// 2. the longest the UI thread stayed busy (one frame) while typing. Goal: 50 ms;
// 3. switching to 任务 (500 hits) until painted, for the card building.
#include "app/entity/space_config.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/search/global_search_controller.h"
#include "app/view/desktop/search/global_search_view.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "bench/support/bench_await.h"
#include "local_store/src/services/local_zolt_note_service.h"
#include "local_store/src/services/local_zolt_task_service.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tavrio;

namespace {

using bench::await;

constexpr int kNotes = 100'000;
constexpr int kTasks = 5'000;
constexpr int kKeyGapMs = 60;
// The first keyword is rare: textOf adds it to 20 of the 100,000 notes (17, 5017 and so on). The
// second is the start of a word that each generated text contains, so it matches them all.
const QStringList kKeywords{QStringLiteral("季度复盘"), QStringLiteral("sche")};

// textOf picks from these by index. There are eleven, a prime number, and its walk through the
// list relies on that.
const QStringList kWords{QStringLiteral("会议"), QStringLiteral("search"),  QStringLiteral("计划"),
                         QStringLiteral("sea"),  QStringLiteral("周报"),    QStringLiteral("searching"),
                         QStringLiteral("需求"), QStringLiteral("阅读"),    QStringLiteral("searchable"),
                         QStringLiteral("总结"), QStringLiteral("schedule")};

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Sorts its own copy and takes the element at half the size: index 1, the middle one, for the
// three rounds used here. For an even count that is the upper of the two middle values. The vector
// must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Gives the same text for the same i in every run. Steps of three through eleven words reach each
// word once before repeating, so i = 0 takes 0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8 and then 0 again.
QString textOf(int i)
{
    QString text;
    for (int w = 0; w < 12; ++w)
        text += kWords[(i * 7 + w * 3) % kWords.size()] + QLatin1Char(' ');
    // A rare phrase: the scan reads every row to find its few.
    if (i % 5'000 == 17)
        text += QStringLiteral("季度复盘");
    return text;
}

// Records how long the event loop went without turning: the longest frame.
class FrameWatch final : public QObject
{
public:
    FrameWatch()
    {
        // A timer with interval zero fires each time the loop has dealt with its pending events,
        // so the distance between two ticks shows how long the loop was held up.
        _timer.setInterval(0);
        connect(&_timer, &QTimer::timeout, this, [this] {
            const double now = msSince(_clock);
            // The gap is taken from the previous tick. Ticks at 2, 5 and 40 ms give gaps of 2, 3
            // and 35, and 35 remains.
            _longest = std::max(_longest, now - _last);
            _last = now;
        });
    }
    // Clears the earlier result and counts the first gap from this call, as clock and last tick
    // both begin at zero.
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

// Runs events until the condition holds. The condition is tested first, so if it is already true
// no event is run. The 2 ms only limit how long one turn goes on taking events: a slow handler
// isn't cut short, and there is no overall time limit.
void spin(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// Waits with the event loop turning. A plain sleep would stop the searches that earlier keys
// started, and the gap between keys would no longer resemble real typing.
void spinFor(int ms)
{
    QElapsedTimer t;
    t.start();
    spin([&] { return t.elapsed() >= ms; });
}

// The substring rule on SQLite alone, as a plain scan: the floor without an index.
double bareScanMs(const QString &path, const QString &keyword)
{
    // Opens its own read-only connection, and both opening and preparing happen before the timer
    // starts, so only running the statement is measured.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT * FROM zolt_note WHERE deleted = 0 AND (title LIKE ?1 OR textContent LIKE ?1) "
                            "ORDER BY createTime DESC LIMIT 20");
    // One bind serves both LIKE tests, as they share parameter 1. A percent sign or underscore in
    // the keyword would act as a wildcard.
    q.bind(1, QString(QLatin1Char('%') + keyword + QLatin1Char('%')).toStdString());
    QElapsedTimer t;
    t.start();
    int rows = 0;
    // SQLite produces rows as they are stepped to, so the loop goes on to the last one to take in
    // the whole cost of the query.
    while (q.executeStep())
        ++rows;
    return msSince(t);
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
    // The inserts below and the bare scan use this same database file, so the scan and the service
    // search the same rows.
    const QString path = await(SpaceUtil::getDatabasePath(space));

    QList<cloud_client::ZoltNote> notes;
    for (int i = 0; i < kNotes; ++i) {
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("笔记 %1 ").arg(i) + kWords[i % kWords.size()];
        note.noteType = QStringLiteral("richtext");
        note.textContent = textOf(i);
        note.previewContent = note.textContent;
        note.tags = QStringLiteral("标签%1").arg(i % 40);
        // Notes are one minute apart, so no two share a creation time and newest first is a clear
        // order. i is widened before multiplying: 99,999 times 60,000 is about 6 billion, more
        // than 32 bits hold.
        note.createTime = base::DateTime::fromMs(1'700'000'000'000 + qint64(i) * 60'000);
        note.updateTime = note.createTime;
        notes << note;
    }
    // Filled through the local store in one batch, not note by note through the note service.
    await(local_store::LocalZoltNoteService::getInstance(path).batchInsertNotes(notes));
    QList<cloud_client::ZoltTask> tasks;
    for (int i = 0; i < kTasks; ++i) {
        cloud_client::ZoltTask task;
        task.name = QStringLiteral("任务 %1 ").arg(i) + kWords[i % kWords.size()];
        // Shifted by three, so a task's text differs from that of the note with the same number.
        // The rare phrase then falls on task 14 only, since 14 + 3 = 17.
        task.description = textOf(i + 3);
        task.isCompleted = i % 3 == 0;
        task.createTime = base::DateTime::fromMs(1'700'000'000'000 + qint64(i) * 60'000);
        tasks << task;
    }
    await(local_store::LocalZoltTaskService::getInstance(path).batchInsertTasks(tasks));
    std::printf("space of %d notes and %d tasks; a key every %d ms\n", kNotes, kTasks, kKeyGapMs);
    // Pushes the line out now, because the rounds that follow can take a while without printing.
    std::fflush(stdout);

    for (const QString &keyword : kKeywords) {
        std::vector<double> bare, service, painted, frames, taskTab;
        int taskHits = 0;
        // Each round has its own controller and view, so a dialog begins without the hits of the
        // one before.
        for (int round = 0; round < 3; ++round) {
            bare.push_back(bareScanMs(path, keyword));
            QElapsedTimer t;
            t.start();
            // The answer is kept to compare its size with what the dialog shows for the same
            // keyword.
            const auto answer = await(NoteServiceImpl::getInstance(space).queryNoteList(keyword, {}, {}, std::nullopt));
            service.push_back(msSince(t));

            GlobalSearchSources sources = GlobalSearchSources::forSpace(space);
            // Emptied before the controller gets its sources, so the controller is built without
            // this one.
            sources.syncAll = {};
            auto *controller = new GlobalSearchController(std::nullopt, std::nullopt, std::nullopt, sources);
            GlobalSearchView view(controller, [] {}, {});
            view.resize(900, 720);
            view.show();
            // Waits for the search the dialog starts on opening. The count is tested too, because
            // before that search begins nothing is loading either.
            spin([&] { return controller->searchCount() > 0 && !controller->isLoading(); });
            // repaint draws at once instead of queueing, so the first drawing is over before the
            // frame watch starts.
            view.repaint();

            QLineEdit *field = view.keywordField()->controller();
            FrameWatch watch;
            watch.start();
            // Characters go in one by one, so each changes the field as a key would. The pause
            // comes before each but the first: four characters make three pauses, about 180 ms.
            for (int k = 0; k < keyword.size(); ++k) {
                if (k > 0)
                    spinFor(kKeyGapMs);
                field->insert(keyword.mid(k, 1));
                // The clock starts over with the last character, so the pauses between keys aren't
                // part of the painted time.
                if (k + 1 == keyword.size())
                    t.restart();
            }
            const int last = controller->searchCount();
            // Asks for two things: nothing is loading, and the count still stands where it did
            // after the last key. The repaint that follows is included in the time.
            spin([&] { return controller->searchCount() == last && !controller->isLoading(); });
            view.repaint();
            painted.push_back(msSince(t));
            frames.push_back(watch.stop());
            // A check that the timing belongs to a full answer. Only the number of hits is
            // compared, and a difference is printed without stopping the run.
            if (controller->results.size() != answer.size())
                std::printf("dialog shows %lld hits, the query gave %lld\n", qlonglong(controller->results.size()),
                            qlonglong(answer.size()));

            t.restart();
            // The clock covers the switch, the wait for the hits and the repaint, so building the
            // cards is included.
            controller->selectType(GlobalSearchController::kTaskType);
            spin([&] { return !controller->isLoading(); });
            view.repaint();
            taskTab.push_back(msSince(t));
            taskHits = int(controller->results.size());
        }
        // The medians are taken over the three rounds of this keyword, so a single slow round
        // doesn't decide the result.
        const double scan = median(bare), query = median(service), paint = median(painted), frame = median(frames),
                     task = median(taskTab);
        std::printf("keyword \"%s\"\n", qPrintable(keyword));
        std::printf("  bare SQLite scan             %8.1f ms (median of 3)\n", scan);
        // The factor sets the service against the scan: 60 ms over a scan of 40 ms prints 1.50x.
        std::printf("  note query of the service    %8.1f ms  %.2fx the scan\n", query, query / scan);
        // A missed goal is only printed; the program still returns 0.
        std::printf("  last key -> hits painted     %8.1f ms  goal <= 100 ms  %s\n", paint,
                    paint <= 100 ? "ok" : "MISSED");
        std::printf("  longest frame while typing   %8.1f ms  goal <= 50 ms   %s\n", frame,
                    frame <= 50 ? "ok" : "MISSED");
        std::printf("  任务 tab (%d hits) painted  %8.1f ms\n", taskHits, task);
        std::fflush(stdout);
    }
    return 0;
}
