/*
 * Checks how a task's progress records are timed, worded, listed and edited on the mobile progress
 * page. The first two tests work on plain values: milliseconds to wheel positions and back, and a
 * record to its icon, title and detail. The page tests seed a task through the service, open the
 * page by its route and act through its input bar and sheets. Each change is then looked for in
 * the store and in the page's entries, with waits between, because writes and reloads finish later
 * than the click that caused them.
 */
#include "app/tests/view/mobile/task/timer/task_timer_fixture.h"
#include "app/view/desktop/task/detail/progress/duration_wheel.h"
#include "app/view/mobile/task/progress/mobile_task_progress_page.h"
#include "app/view/mobile/task/progress/progress_action_row.h"
#include "app/view/mobile/task/progress/progress_duration.h"
#include "app/view/mobile/task/progress/progress_input_bar.h"
#include "app/view/mobile/task/progress/progress_input_field.h"
#include "app/view/mobile/task/progress/progress_outlined_button.h"
#include "app/view/mobile/task/progress/progress_record_action_sheet.h"
#include "app/view/mobile/task/progress/progress_record_line.h"
#include "app/view/mobile/task/progress/progress_time_picker_sheet.h"
#include "app/view/mobile/task/progress/progress_timeline_entry.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"

namespace tavrio::test {
namespace {

using Record = cloud_client::ZoltTaskNodeRecord;

TEST(ProgressDurationTest, WheelsFromAndToMilliseconds)
{
    const struct
    {
        std::optional<qint64> ms;
        int h, m, s;
        // What toMs() gives after the trip through the wheels. It differs from ms where something
        // is dropped: 59'999 returns as 59'000, and 123 hours return as 23.
        qint64 back;
    } cases[] = {
        {std::nullopt, 0, 0, 0, 0},
        {0, 0, 0, 0, 0},
        {59'999, 0, 0, 59, 59'000}, // fractions of a second drop
        {3'661'000, 1, 1, 1, 3'661'000},
        {(99 * 3600 + 59 * 60 + 59) * 1000LL, 99, 59, 59, (99 * 3600 + 59 * 60 + 59) * 1000LL},
        {(123 * 3600 + 4 * 60 + 5) * 1000LL, 23, 4, 5, (23 * 3600 + 4 * 60 + 5) * 1000LL}, // hours modulo 100
    };
    for (const auto &c : cases) {
        const ProgressDuration d = ProgressDuration::fromMs(c.ms);
        EXPECT_EQ(d.hours, c.h);
        EXPECT_EQ(d.minutes, c.m);
        EXPECT_EQ(d.seconds, c.s);
        EXPECT_EQ(d.toMs(), c.back);
    }
    // Nothing carries over to the next wheel: 61 minutes become 1 and add no hour, and 62 seconds
    // become 2. With 101 hours as 1, the result is 3'662'000 ms.
    EXPECT_EQ((ProgressDuration{101, 61, 62}.toMs()), (1 * 3600 + 1 * 60 + 2) * 1000LL)
        << "each wheel modulo its range";
}

TEST(ProgressRecordLineTest, TitlesAndDetailsPerKind)
{
    // FixedClock takes microseconds, hence the * 1000. It stands at 15:00 on the day of the
    // records, which is why 09:05 is worded as today.
    base::FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(15, 0)).toMSecsSinceEpoch() * 1000);
    // The current clock is global and this one is a local variable, so it has to be taken out
    // again before the test returns.
    base::Clock::setCurrentForTesting(&clock);
    const auto at = [](int hour, int minute) {
        return base::DateTime::fromMs(QDateTime(QDate(2026, 3, 10), QTime(hour, minute)).toMSecsSinceEpoch());
    };
    // Builds a record at 09:05. Note, item and time spent stay unset when no value is passed,
    // which keeps "no note" apart from a blank note.
    const auto make = [&](const QString &type, std::optional<QString> note, std::optional<QString> item,
                          std::optional<qint64> spent) {
        Record r;
        r.eventType = type;
        r.eventData = note;
        if (item) {
            cloud_client::ZoltTaskNode node;
            node.name = *item;
            r.taskNode = node;
        }
        r.actualTime = spent;
        r.eventTime = at(9, 5);
        return r;
    };
    // A completion or take-back is titled by its kind, plus the item's name if there is one; a
    // progress record is titled by its note, with a fixed text for a blank one. The detail joins
    // the parts that exist: the note or item not used in the title, the time, then the time spent.
    // 90'000 ms reads as 1 minute 30 seconds, and 0 adds no part. Names and notes are trimmed.
    const struct
    {
        Record record;
        QString icon;
        bool danger;
        QString title;
        QString detail;
    } cases[] = {
        {make(QStringLiteral("completed"), std::nullopt, std::nullopt, std::nullopt), QStringLiteral("check_circle"),
         false, QStringLiteral("完成任务项"), QStringLiteral("今天 09:05")},
        {make(QStringLiteral("completed"), QStringLiteral(" 顺利 "), QStringLiteral(" 列提纲 "), 90'000),
         QStringLiteral("check_circle"), false, QStringLiteral("完成：列提纲"),
         QStringLiteral("顺利 · 今天 09:05 · 耗时 1分钟30秒")},
        {make(QStringLiteral("cancel"), std::nullopt, std::nullopt, 0), QStringLiteral("radio_button_unchecked"), true,
         QStringLiteral("取消完成"), QStringLiteral("今天 09:05")},
        {make(QStringLiteral("cancel"), std::nullopt, QStringLiteral("写正文"), std::nullopt),
         QStringLiteral("radio_button_unchecked"), true, QStringLiteral("取消完成：写正文"),
         QStringLiteral("今天 09:05")},
        {make(QStringLiteral("progress"), QStringLiteral("  "), std::nullopt, std::nullopt), QStringLiteral("history"),
         false, QStringLiteral("记录了新的进展"), QStringLiteral("今天 09:05")},
        {make(QStringLiteral("progress"), QStringLiteral("写完一半"), QStringLiteral("写正文"), 3'600'000),
         QStringLiteral("history"), false, QStringLiteral("写完一半"),
         QStringLiteral("写正文 · 今天 09:05 · 耗时 1小时")},
    };
    for (const auto &c : cases) {
        const auto line = ProgressRecordLine::of(c.record);
        EXPECT_EQ(line.icon, c.icon);
        EXPECT_EQ(line.danger, c.danger);
        EXPECT_EQ(line.title, c.title);
        EXPECT_EQ(line.detail, c.detail);
    }

    // Only completions, take-backs and notes, latest first; no time counts as now.
    QList<Record> list;
    // Given out of time order, so the list has to be sorted and not just filtered. The timer
    // events at minutes 1, 40 and 50 drop out; 30, 20 and 2 remain in that order.
    for (const auto &[type, minute] : {std::pair{QStringLiteral("startTimer"), 1},
                                       {QStringLiteral("completed"), 2},
                                       {QStringLiteral("progress"), 30},
                                       {QStringLiteral("stopTimer"), 40},
                                       {QStringLiteral("cancel"), 20},
                                       {QStringLiteral("pauseTimer"), 50}}) {
        Record r;
        r.eventType = type;
        r.eventTime = at(10, minute);
        list << r;
    }
    // Has no event time. The clock's 15:00 is used in its place, which puts it ahead of the record
    // from 10:30.
    Record undated;
    undated.eventType = QStringLiteral("progress");
    undated.eventData = QStringLiteral("无时间");
    list << undated;
    QStringList order;
    for (const auto &r : progress_records::shown(list, clock.nowMs()))
        order << r.eventType.value_or(QString()) + r.eventData.value_or(QString());
    EXPECT_EQ(order, (QStringList{QStringLiteral("progress无时间"), QStringLiteral("progress"),
                                  QStringLiteral("cancel"), QStringLiteral("completed")}));
    // Must come last: the code above still reads the clock, and after the return the global
    // pointer would refer to a destroyed object.
    base::Clock::setCurrentForTesting(nullptr);
}

class ProgressPageTest : public TaskTimerTest
{
protected:
    // The home page is opened first and the progress page pushed on top, so that going back has a
    // page to return to. The function returns a pointer, so it uses EXPECT_TRUE; a fatal ASSERT
    // needs a function returning void.
    MobileTaskProgressPage *openProgress(const QString &location)
    {
        go(QStringLiteral("/mobile"));
        push(location);
        MobileTaskProgressPage *page = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (page = shown<MobileTaskProgressPage>()) != nullptr; }));
        return page;
    }
    // Waits for the query to finish and reads the service directly, so it shows what was stored
    // whatever the page displays.
    QList<Record> stored(const QString &taskId) { return base::test::wait(service().queryTaskNodeRecordList(taskId)); }
    // Writes through the service and not through the page, so an open page may have to fetch
    // before it shows the record. Without a spent time, 0 is written; an empty note leaves the
    // field unset.
    void writeRecord(const QString &taskId, const QString &type, qint64 atMs,
                     std::optional<qint64> spent = std::nullopt, const QString &note = {})
    {
        Record r;
        r.taskId = taskId;
        r.eventType = type;
        r.eventTime = base::DateTime::fromMs(atMs);
        r.actualTime = spent.value_or(0);
        if (!note.isEmpty())
            r.eventData = note;
        base::test::wait(service().createTaskNodeRecord(r));
    }
    // Null both when no sheet is open and when the open one is of another type. A wait on it
    // therefore holds out while one sheet gives way to the next.
    template <typename Sheet>
    Sheet *shownSheetOf()
    {
        BottomSheetHost *host = shownSheet();
        return host ? qobject_cast<Sheet *>(host->dialog()) : nullptr;
    }
};

TEST_F(ProgressPageTest, NotesAreWrittenRetimedWithTheWheelsAndDeleted)
{
    const auto task = seedTask(QStringLiteral("写周报"));
    const QString id = task.uuid.toString();
    // A timer that ran from ten to five minutes before the clock's time. Its stop is the latest
    // event when the note is written.
    writeRecord(id, QStringLiteral("startTimer"), kStartMs - 600'000);
    writeRecord(id, QStringLiteral("stopTimer"), kStartMs - 300'000);
    MobileTaskProgressPage *page = openProgress(QStringLiteral("/mobile/task/detail/%1/progress").arg(id));
    settleUi();
    EXPECT_TRUE(page->emptyText()->isVisible()) << "timer records are not shown";
    EXPECT_EQ(page->emptyText()->text(), QStringLiteral("还没有进展记录"));
    for (const bool dark : {false, true}) {
        useTheme(dark);
        png(window.get(), QStringLiteral("mobile_task_progress_empty"), dark);
    }
    useTheme(false);

    // Blank notes are not written and stay in the field.
    ProgressInputField *field = page->inputBar()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("   "));
    QTest::mouseClick(page->inputBar()->sendButton(), Qt::LeftButton);
    settleUi();
    EXPECT_EQ(field->toPlainText(), QStringLiteral("   "));
    // Just the two timer records: the blank note never reached the store.
    EXPECT_EQ(stored(id).size(), 2);
    field->clear();
    typeText(field, QStringLiteral("完成了初稿"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->entries().size() == 1; }));
    EXPECT_TRUE(field->toPlainText().isEmpty());
    EXPECT_FALSE(page->emptyText()->isVisible());
    EXPECT_EQ(page->entries().at(0)->line().title, QStringLiteral("完成了初稿"));
    // The note is written at kStartMs and the previous event was 300'000 ms earlier, so the
    // service fills in 5 minutes that nobody entered.
    EXPECT_EQ(page->entries().at(0)->line().detail,
              QStringLiteral("今天 %1 · 耗时 5分钟")
                  .arg(QDateTime::fromMSecsSinceEpoch(kStartMs).toString(QStringLiteral("HH:mm"))))
        << "the service times the note from the previous event";
    Record note;
    for (const auto &r : stored(id))
        if (r.eventType == QStringLiteral("progress"))
            note = r;
    EXPECT_EQ(note.eventData, QStringLiteral("完成了初稿"));
    EXPECT_FALSE(note.taskNodeId.has_value()) << "opened without nodeId: attached to no item";

    // The clock moves along with the new record, so the completion is not in the future and sorts
    // above the note.
    clock.advanceMs(60'000);
    // 101 h 2 min 3 s and 456 ms: more hours than the wheel can hold, and a fraction that the
    // wheels cannot show.
    writeRecord(id, QStringLiteral("completed"), kStartMs + 60'000, (101 * 3600 + 2 * 60 + 3) * 1000LL + 456,
                QStringLiteral("提前"));
    // The record was written behind the page, so the test fetches it and waits for the list to be
    // rebuilt.
    base::test::wait(page->controller()->fetchRecordList());
    ASSERT_EQ(page->entries().size(), 2);
    EXPECT_EQ(page->entries().at(0)->line().title, QStringLiteral("完成任务项"));
    for (const bool dark : {false, true}) {
        useTheme(dark);
        png(window.get(), QStringLiteral("mobile_task_progress_page"), dark);
    }
    useTheme(false);

    // The action sheet, then the duration sheet of the completion.
    QTest::mouseClick(page->entries().at(0), Qt::LeftButton);
    // Filled inside the wait and looked up again for each new sheet, since the pointer belongs to
    // the sheet that was open at the time.
    ProgressRecordActionSheet *actions = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (actions = shownSheetOf<ProgressRecordActionSheet>()) != nullptr; }));
    png(shownSheet(), QStringLiteral("mobile_task_progress_actions"), false);
    EXPECT_EQ(actions->editRow()->text(), QStringLiteral("修改耗时"));
    EXPECT_TRUE(actions->deleteRow()->isDestructive());
    QTest::mouseClick(actions->editRow(), Qt::LeftButton);
    ProgressTimePickerSheet *picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = shownSheetOf<ProgressTimePickerSheet>()) != nullptr; }));
    EXPECT_EQ(picker->hoursWheel()->value(), 1) << "101 hours open as 1";
    EXPECT_EQ(picker->minutesWheel()->value(), 2);
    EXPECT_EQ(picker->secondsWheel()->value(), 3);
    for (const bool dark : {false, true}) {
        useTheme(dark);
        png(shownSheet(), QStringLiteral("mobile_task_progress_duration_sheet"), dark);
    }
    useTheme(false);
    // Up from 01 twice wraps the hours through 00 to 99; seconds go down 5.
    picker->hoursWheel()->setFocus();
    QTest::keyClick(picker->hoursWheel(), Qt::Key_Up);
    QTest::keyClick(picker->hoursWheel(), Qt::Key_Up);
    EXPECT_EQ(picker->hoursWheel()->value(), 99);
    // Five presses take 3 through 2, 1, 0 and 59 to 58. Passing zero borrows nothing, so the
    // minutes stay at 2.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(picker->secondsWheel(), Qt::Key_Up);
    EXPECT_EQ(picker->secondsWheel()->value(), 58);
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    // The whole value is rebuilt from the wheels, 356'578'000 ms, so neither the original 101
    // hours nor the 456 ms survive a confirm.
    const qint64 expected = (99 * 3600 + 2 * 60 + 58) * 1000LL;
    // The store is polled first and the page after it, because the confirm click returns before
    // the write and the reload are done.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &r : stored(id))
            if (r.eventType == QStringLiteral("completed"))
                return r.actualTime == expected;
        return false;
    }));
    // With hours present the text ends at the minutes; the 58 s are only in the store. The size is
    // tested first because at(0) needs an entry to exist.
    ASSERT_TRUE(waitUntil([&] {
        return page->entries().size() == 2
               && page->entries().at(0)->line().detail.endsWith(QStringLiteral("耗时 99小时2分钟"));
    }));

    // Setting 00:00:00 stores 0 and removes the part; cancelling changes nothing.
    QTest::mouseClick(page->entries().at(0), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (actions = shownSheetOf<ProgressRecordActionSheet>()) != nullptr; }));
    QTest::mouseClick(actions->editRow(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (picker = shownSheetOf<ProgressTimePickerSheet>()) != nullptr; }));
    QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
    // The cancelled sheet must be gone before the entry is clicked again, or the click could meet
    // a sheet that is still closing.
    ASSERT_TRUE(waitUntil([&] { return shownSheet() == nullptr; }));
    QTest::mouseClick(page->entries().at(0), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (actions = shownSheetOf<ProgressRecordActionSheet>()) != nullptr; }));
    QTest::mouseClick(actions->editRow(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (picker = shownSheetOf<ProgressTimePickerSheet>()) != nullptr; }));
    // Turning each wheel back by its own value lands on 0, whatever the record opened with.
    for (DurationWheel *wheel : {picker->hoursWheel(), picker->minutesWheel(), picker->secondsWheel()})
        wheel->turn(-wheel->value());
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return page->entries().size() == 2 && !page->entries().at(0)->line().detail.contains(QStringLiteral("耗时"));
    }));

    // Delete, at once.
    QTest::mouseClick(page->entries().at(0), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (actions = shownSheetOf<ProgressRecordActionSheet>()) != nullptr; }));
    QTest::mouseClick(actions->deleteRow(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->entries().size() == 1; }));
    EXPECT_EQ(page->entries().at(0)->line().title, QStringLiteral("完成了初稿"));
    // The entry left the page above; this makes sure the completion left the store too and was not
    // just hidden.
    QStringList types;
    for (const auto &r : stored(id))
        types << r.eventType.value_or(QString());
    EXPECT_FALSE(types.contains(QStringLiteral("completed")));
}

TEST_F(ProgressPageTest, ANoteOnAnItemsPageIsAttachedToIt)
{
    const auto task = seedTask(QStringLiteral("写周报"));
    const auto item = seedItem(task, QStringLiteral("写正文"));
    const QString id = task.uuid.toString();
    // The nodeId in the query is what ties new notes to the item. The test above opens the same
    // route without it, and its note has no item id.
    MobileTaskProgressPage *page = openProgress(
        QStringLiteral("/mobile/task/detail/%1/progress?nodeId=%2").arg(id, item.uuid.toString()));
    EXPECT_EQ(page->controller()->nodeId, item.uuid.toString());
    // Goes through the controller and awaits send(), so the record can be read straight afterwards
    // without polling.
    page->controller()->setInputText(QStringLiteral("进行到一半"));
    base::test::wait(page->send());
    const auto records = stored(id);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().taskNodeId, item.uuid.toString());
    EXPECT_EQ(records.first().eventType, QStringLiteral("progress"));
    // The back button closes the page.
    QTest::mouseClick(page->topBar()->backButton(), Qt::LeftButton);
    // The page is looked up through the router again, as the old pointer may be dangling once the
    // page has closed.
    ASSERT_TRUE(waitUntil([&] { return shown<MobileTaskProgressPage>() == nullptr; }));
}

} // namespace
} // namespace tavrio::test
