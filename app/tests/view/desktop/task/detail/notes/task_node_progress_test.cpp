/*
 * Checks a task's progress log, from the choice and order of its records to editing the time spent
 * on one. Records are written straight to the service, then load() hands the task to the
 * controller and waits for its background work before the list or the rows are read. Changes made
 * through the dialog are checked by asking the service again, not the controller. The pure list
 * and duration rules are tested first, without a fixture.
 */
#include "app/tests/view/desktop/task/detail/notes/task_pane_fixture.h"
#include "app/view/desktop/task/detail/progress/duration_parts.h"
#include "app/view/desktop/task/detail/progress/duration_wheel.h"
#include "app/view/desktop/task/detail/progress/task_duration_dialog.h"
#include "app/view/desktop/task/detail/progress/task_node_progress_controller.h"
#include "app/view/desktop/task/detail/progress/task_node_progress_view.h"
#include "app/view/desktop/task/detail/progress/task_progress_row.h"
#include "base/clock.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavrio::test {
namespace {

using Record = cloud_client::ZoltTaskNodeRecord;

// The kind and time joined in `eventData` give each record a readable label, such as
// "progress1700000000010". No item is set; tests that need one fill in `taskNodeId` themselves.
Record record(const QString &kind, qint64 at, std::optional<qint64> spent = std::nullopt)
{
    Record r;
    r.uuid = cloud_client::UuidValue::generate();
    r.taskId = QStringLiteral("7a5c0000-0000-4000-8000-000000000001");
    r.eventType = kind;
    r.eventTime = base::DateTime::fromMs(at);
    r.eventData = kind + QString::number(at);
    r.actualTime = spent;
    return r;
}

// Returns the labels from `eventData`, not the event types, in the order of the list, so one
// comparison covers both selection and sorting.
QStringList kinds(const QList<Record> &records)
{
    QStringList out;
    for (const auto &r : records)
        out << r.eventData.value_or(QString());
    return out;
}

TEST(TaskProgressEntries, OnlyTheShownKindsNewestFirst)
{
    const qint64 t = 1'700'000'000'000;
    // Given out of order, with the timer and unknown kinds the newest of all: had they not been
    // dropped, they would head the result. What remains runs from t + 30 down to t + 10.
    const QList<Record> all{record(QStringLiteral("progress"), t + 10),  record(QStringLiteral("startTimer"), t + 50),
                            record(QStringLiteral("completed"), t + 30), record(QStringLiteral("stopTimer"), t + 60),
                            record(QStringLiteral("cancel"), t + 20),    record(QStringLiteral("pauseTimer"), t + 70),
                            record(QStringLiteral("other"), t + 80)};
    EXPECT_EQ(kinds(TaskNodeProgressController::progressEntries(all)),
              QStringList({QStringLiteral("completed%1").arg(t + 30), QStringLiteral("cancel%1").arg(t + 20),
                           QStringLiteral("progress%1").arg(t + 10)}));
}

TEST(TaskDurationParts, SplitsAndJoinsWholeSeconds)
{
    struct Case
    {
        std::optional<qint64> ms;
        DurationParts parts;
    };
    // 3'725'000 ms is 3725 s, or 1 h 2 min 5 s. Hours do not wrap at a day, and a part second is
    // cut off, not rounded: 59'999 ms gives 59 s. No time at all splits like zero.
    const std::vector<Case> cases{{std::nullopt, {0, 0, 0}},
                                  {0, {0, 0, 0}},
                                  {3'725'000, {1, 2, 5}},
                                  {14 * 3'600'000LL, {14, 0, 0}},
                                  {100 * 3'600'000LL + 59'999, {100, 0, 59}}};
    for (const auto &c : cases) {
        EXPECT_EQ(DurationParts::of(c.ms), c.parts) << c.ms.value_or(-1);
        // Only the parts survive the round trip, not the milliseconds: the last case joins to
        // 360'059'000, not 360'059'999.
        EXPECT_EQ(DurationParts::of(c.parts.toMilliseconds()), c.parts);
    }
}

class TaskNodeProgressTest : public TaskPaneTest
{
protected:
    void SetUp() override
    {
        TaskPaneTest::SetUp();
        addItem(QStringLiteral("a"));
        progress = std::make_unique<TaskNodeProgressController>();
        // Both hooks belong to this controller; a test that makes its own starts without them.
        progress->setOnChanged([this] { ++changes; });
        progress->setOnOpenItem([this](const QString &uuid) { opened << uuid; });
    }
    void TearDown() override
    {
        window.reset();
        progress.reset();
        TaskPaneTest::TearDown();
    }
    void write(Record r) { base::test::wait(service().createTaskNodeRecord(std::move(r))); }
    // Needs the task to be stored already, since the result of storedTask() is dereferenced
    // unchecked.
    void load()
    {
        progress->setTask(*storedTask());
        ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    }
    // Reads past the controller, so it sees what was really saved. An unknown uuid and a record
    // without a time both give nullopt.
    std::optional<qint64> storedTime(const QString &uuid)
    {
        for (const auto &r : base::test::wait(service().queryTaskNodeRecordList(kTask)))
            if (r.uuid.toString() == uuid)
                return r.actualTime;
        return std::nullopt;
    }
    std::unique_ptr<TaskNodeProgressController> progress;
    int changes = 0;
    QStringList opened;
};

TEST_F(TaskNodeProgressTest, NotesGoToTheSelectedItemAndTheLogNamesItems)
{
    // A minute in the past, so a note added during the test is newer and lands at the front of the
    // list.
    const qint64 t = base::Clock::current().nowMs() - 60'000;
    auto done = record(QStringLiteral("completed"), t, 90'000);
    done.taskNodeId = idOf(QStringLiteral("a"));
    write(done);
    // A timer record is stored but not shown, hence one entry after the load.
    write(record(QStringLiteral("startTimer"), t + 1000));
    load();
    ASSERT_EQ(progress->recordList().size(), 1);
    EXPECT_EQ(progress->recordList().front().taskNode->name, QStringLiteral("a"));

    // Empty adds nothing; blanks are a note as typed, for the selected item.
    finishWithin(progress->addProgressText());
    EXPECT_EQ(changes, 0);
    progress->openTaskNode(item(QStringLiteral("a")), 1);
    progress->setInputText(QStringLiteral("  "));
    finishWithin(progress->addProgressText());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(progress->inputText().isEmpty());
    ASSERT_EQ(progress->recordList().size(), 2);
    const auto &note = progress->recordList().front();
    EXPECT_EQ(note.eventType, QStringLiteral("progress"));
    EXPECT_EQ(note.eventData, QStringLiteral("  "));
    EXPECT_EQ(note.taskNodeId, idOf(QStringLiteral("a")));

    // Given a record, this reports the record's item through the hook. The last entry is the older
    // "completed" one, which belongs to "a".
    progress->openTaskNode(progress->recordList().back());
    EXPECT_EQ(opened, QStringList{idOf(QStringLiteral("a"))});

    finishWithin(progress->deleteTaskNodeRecord(note));
    EXPECT_EQ(progress->recordList().size(), 1);
}

TEST_F(TaskNodeProgressTest, TheDurationWheelsRoundTripAndAnUntouchedDialogKeepsTheTime)
{
    struct Case
    {
        const char *name;
        qint64 stored;
        DurationParts shown;
    };
    // The last time has 250 ms that the wheels cannot show; it tells an untouched dialog from one
    // that writes its own value back.
    const std::vector<Case> cases{{"zero", 0, {0, 0, 0}},
                                  {"1:02:05", 3'725'000, {1, 2, 5}},
                                  {"14 h", 14 * 3'600'000LL, {14, 0, 0}},
                                  {"100 h and a bit", 100 * 3'600'000LL + 7'250, {100, 0, 7}}};
    const qint64 t = base::Clock::current().nowMs() - 600'000;
    // Counts the records to put them one second apart, which fixes their order: the four progress
    // notes, then "completed", then "cancel" as the newest.
    int k = 0;
    for (const auto &c : cases)
        write(record(QStringLiteral("progress"), t + 1000 * k++, c.stored));
    // An item ticked and unticked, so the log shows every kind.
    for (const QString &kind : {QStringLiteral("completed"), QStringLiteral("cancel")}) {
        auto r = record(kind, t + 1000 * k++, 42'000 + k);
        r.taskNodeId = idOf(QStringLiteral("a"));
        write(r);
    }
    // Light must come first. It leaves the stored times alone, while the dark pass changes them,
    // and rows are looked up by those times.
    for (const bool isDark : {false, true}) {
        applyTheme(isDark);
        progress = std::make_unique<TaskNodeProgressController>();
        auto *view = new TaskNodeProgressView(progress.get());
        host(view);
        load();
        // The four cases plus the ticked and unticked records, which are the newest and so take
        // the first two rows.
        ASSERT_EQ(view->rows().size(), int(cases.size()) + 2);
        EXPECT_EQ(view->rows().at(0)->kindLabel()->text(), QStringLiteral("取消完成"));
        EXPECT_EQ(view->rows().at(1)->kindLabel()->text(), QStringLiteral("完成任务项"));
        EXPECT_EQ(view->rows().at(1)->itemButton()->text(), QStringLiteral("a"));
        snapWindow(QStringLiteral("progress_pane"));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            TaskProgressRow *row = nullptr;
            // The time serves as the row's key, so no two cases may share one.
            for (auto *r : view->rows())
                if (r->record().actualTime == c.stored)
                    row = r;
            ASSERT_TRUE(row);
            const QString uuid = row->record().uuid.toString();
            EXPECT_EQ(row->kindLabel()->text(), QStringLiteral("任务取得进展"));
            row->spentButton()->click();
            auto *dialog = shownDialog();
            ASSERT_TRUE(dialog);
            auto *hours = TaskDurationDialog::wheel(dialog, 0);
            auto *minutes = TaskDurationDialog::wheel(dialog, 1);
            auto *seconds = TaskDurationDialog::wheel(dialog, 2);
            ASSERT_TRUE(hours && minutes && seconds);
            EXPECT_EQ((DurationParts{hours->value(), int(minutes->value()), int(seconds->value())}), c.shown);
            // The wheel has to reach past its usual range for long times: showing 100 takes at
            // least 101 entries.
            EXPECT_GT(hours->count(), c.shown.hours);
            if (isDark && c.stored == 3'725'000)
                snap(dialog, QStringLiteral("duration_dialog"));
            if (!isDark && c.stored == 3'725'000)
                snap(dialog, QStringLiteral("duration_dialog"));
            if (!isDark) {
                // Unchanged: nothing is written, not even the lost milliseconds.
                named<QPushButton>(dialog, QStringLiteral("确定"))->click();
                // Waiting for idle comes first, as a write still under way would make the
                // unchanged time below prove nothing.
                ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
                EXPECT_EQ(storedTime(uuid), c.stored);
            } else {
                // Turned away and back: the wheels' own time is stored.
                minutes->setFocus();
                QTest::keyClick(minutes, Qt::Key_Down);
                QTest::keyClick(minutes, Qt::Key_Up);
                // Moves the hours on by ten, so even the zero case ends on a new time and the wait
                // below has a change to see.
                QTest::keyClick(hours, Qt::Key_PageDown);
                named<QPushButton>(dialog, QStringLiteral("确定"))->click();
                ASSERT_TRUE(waitUntil([&] { return storedTime(uuid) != c.stored; }));
                DurationParts expected = c.shown;
                // The wheel wraps at 100 entries, or one more than the shown hours if that is
                // larger. 14 becomes 24; 100 becomes 110 % 101 = 9, so that case stores 9 h 7 s,
                // or 32'407'000 ms, without its 250 ms.
                expected.hours = (expected.hours + 10) % std::max<qint64>(100, c.shown.hours + 1);
                EXPECT_EQ(storedTime(uuid), expected.toMilliseconds());
            }
            pump(30);
        }
        window.reset();
        progress.reset();
    }
}

} // namespace
} // namespace tavrio::test
