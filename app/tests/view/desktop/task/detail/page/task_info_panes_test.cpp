/*
 * Checks the task and item info panes of the task detail page against what the service stores.
 * Each pane test seeds the data, adds records where it needs them, opens the page, works the
 * widgets and compares label texts with rows read back through the service. Saves and reloads run
 * detached, so the tests poll with waitUntil, or pump the event loop where nothing visible would
 * change, before they compare. Times are milliseconds in the store and Chinese duration texts in
 * the labels. The palette test needs no page and calls the colour and tag helpers directly.
 */
#include "app/tests/view/desktop/task/detail/page/task_detail_fixture.h"

#include "app/view/desktop/task/detail/info/task_info_controller.h"
#include "app/view/desktop/task/detail/info/task_info_page.h"
#include "app/view/desktop/task/detail/info/task_info_palette.h"
#include "app/view/desktop/task/detail/info/task_node_estimate_dialog.h"
#include "app/view/desktop/task/detail/info/task_node_info_controller.h"
#include "app/view/desktop/task/detail/info/task_node_info_view.h"
#include "app/view/desktop/task/detail/info/tint_chip.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_view.h"
#include "app/view/desktop/task/dialog/task_estimate.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/desktop/filter_chip.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "ui_kit/popup/drop_menu.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

namespace tavrio::test {
namespace {

namespace palette = task_info_palette;

TEST(TaskInfoPaletteTest, DifficultyAndQuadrantColoursAndTags)
{
    // The order matters as well as the values, since a difficulty level selects its colour by
    // position in this list.
    EXPECT_EQ(palette::difficultColors(), (QList<QRgb>{0xFFEF5350, 0xFFFB8C00, 0xFFD81B60, 0xFF1E88E5, 0xFF43A047}));
    // Level n takes entry n of the list, so level 1 gets the second colour. Level 5 is past the
    // last index, 4, and lands on the first colour, which is also what an absent level gets.
    const std::pair<std::optional<qint64>, QRgb> difficulties[] = {
        {std::nullopt, 0xFFEF5350}, {1, 0xFFFB8C00}, {2, 0xFFD81B60}, {3, 0xFF1E88E5}, {4, 0xFF43A047}, {5, 0xFFEF5350},
    };
    // In a failure message -1 stands for the absent level.
    for (const auto &[difficulty, colour] : difficulties)
        EXPECT_EQ(palette::difficultyColor(difficulty), colour) << difficulty.value_or(-1);
    // The last two rows pin the half-filled cases: when either flag is absent, both colour and
    // label fall back to the neither-nor quadrant, even though the other flag is true.
    const struct
    {
        std::optional<bool> importance, urgency;
        QRgb colour;
        QString label;
    } quadrants[] = {
        {true, true, 0xFFEF5350, QStringLiteral("重要且紧急")},
        {true, false, 0xFFFB8C00, QStringLiteral("重要不紧急")},
        {false, true, 0xFFD81B60, QStringLiteral("紧急不重要")},
        {false, false, 0xFF43A047, QStringLiteral("不重要不紧急")},
        {true, std::nullopt, 0xFF43A047, QStringLiteral("不重要不紧急")},
        {std::nullopt, true, 0xFF43A047, QStringLiteral("不重要不紧急")},
    };
    for (const auto &q : quadrants) {
        EXPECT_EQ(palette::importanceUrgencyColor(q.importance, q.urgency), q.colour) << q.label.toStdString();
        EXPECT_EQ(palette::quadrantLabel(q.importance, q.urgency), q.label);
    }
    // Tags are split at commas, trimmed, and dropped when nothing is left, so " 前端 ,, 发布 ," gives
    // two chips and not four. A null string and an absent value both give an empty list.
    EXPECT_EQ(palette::tagChips(QStringLiteral(" 前端 ,, 发布 ,")),
              (QStringList{QStringLiteral("前端"), QStringLiteral("发布")}));
    EXPECT_TRUE(palette::tagChips(QString()).isEmpty());
    EXPECT_TRUE(palette::tagChips(std::nullopt).isEmpty());
}

using TaskInfoPanesTest = TaskDetailTest;

// Builds a record that has not been stored yet. An absent item makes it a record of the task as a
// whole, and the event time of now lets it count towards today's figure. The actual time is in
// milliseconds.
cloud_client::ZoltTaskNodeRecord record(const QString &task, std::optional<QString> item, const QString &type,
                                        qint64 actual)
{
    cloud_client::ZoltTaskNodeRecord r;
    r.uuid = cloud_client::UuidValue::generate();
    r.taskId = task;
    r.taskNodeId = std::move(item);
    r.eventType = type;
    r.eventTime = base::DateTime::now();
    r.actualTime = actual;
    return r;
}

// Follows the stored values into both panes, then completes and reopens the task through the
// pane's own menu.
TEST_P(TaskInfoPanesTest, TheTaskPaneShowsItsChipsTimesAndCompletion)
{
    auto task = *storedTask();
    // The absent difficulty has to appear as level 1 with the first palette colour, which the chip
    // checks below confirm.
    task.difficulty = std::nullopt;
    task.importance = true;
    task.urgency = false;
    task.tags = QStringLiteral(" 前端 ,, 发布 ");
    // 5'400'000 ms is 90 minutes, shown below as 1小时30分钟.
    task.estimatedTime = 5'400'000;
    base::test::wait(service().updateTask(task));
    seed();
    // 1 h 2 min of progress and a 10 min timer run; the start record counts nowhere.
    base::test::wait(service().createTaskNodeRecord(
        record(kTask, idOf(QStringLiteral("a1")), QStringLiteral("progress"), 3'720'000)));
    // Without an item this run belongs to the task alone. The task total becomes 3'720'000 +
    // 600'000 = 4'320'000 ms, or 1小时12分钟, while item a1 stays at its own 1小时2分钟.
    base::test::wait(service().createTaskNodeRecord(record(kTask, std::nullopt, QStringLiteral("stopTimer"), 600'000)));
    // Were these 15 minutes counted, the total would read 1小时27分钟 instead of 1小时12分钟.
    base::test::wait(
        service().createTaskNodeRecord(record(kTask, std::nullopt, QStringLiteral("startTimer"), 900'000)));
    openPage();
    TaskInfoPage *info = detail->taskInfoPage();
    // The figures arrive after the page is up, so the test waits for today's label to leave its
    // zero text before it reads the others.
    ASSERT_TRUE(waitUntil([&] { return info->todayLabel()->text() != QStringLiteral("今日: 0秒"); }, 5000));
    EXPECT_EQ(info->usedLabel()->text(), QStringLiteral("已用: 1小时12分钟"));
    EXPECT_EQ(info->todayLabel()->text(), QStringLiteral("今日: 1小时12分钟"));
    EXPECT_EQ(info->estimateLabel()->text(), QStringLiteral("预计: 1小时30分钟"));
    EXPECT_EQ(info->titleText()->text(), QStringLiteral("发布 2.0 版本"));
    EXPECT_EQ(info->difficultyChip()->text(), QStringLiteral("难度:1"));
    // rgb() leaves the alpha out, so the hue is compared here and the faint 12 percent tint on the
    // next line, with a tolerance because a colour channel is stored rounded.
    EXPECT_EQ(info->difficultyChip()->fill().rgb(), QColor::fromRgba(0xFFEF5350).rgb());
    EXPECT_NEAR(info->difficultyChip()->fill().alphaF(), 0.12, 0.01);
    EXPECT_EQ(info->quadrantChip()->text(), QStringLiteral("重要不紧急"));
    EXPECT_EQ(info->quadrantChip()->fill().rgb(), QColor::fromRgba(0xFFFB8C00).rgb());
    QStringList tags;
    for (auto *chip : info->tagChips())
        tags << chip->text();
    EXPECT_EQ(tags, (QStringList{QStringLiteral("前端"), QStringLiteral("发布")}));
    EXPECT_TRUE(info->createdButton()->text().startsWith(QStringLiteral("今天 ")));
    EXPECT_TRUE(info->createdButton()->toolTip().startsWith(QStringLiteral("创建时间：今天 ")));
    EXPECT_EQ(info->stateBadge()->text(), TaskInfoPage::kOpen);
    EXPECT_TRUE(info->stateBadge()->toolTip().isEmpty());
    // The item pane: a1's own records, its estimate none.
    ASSERT_TRUE(waitUntil(
        [&] { return detail->taskNodeInfoView()->actualValue()->text() == QStringLiteral("1小时2分钟"); }, 5000));
    EXPECT_EQ(detail->taskNodeInfoView()->estimateValue()->text(), QStringLiteral("0秒"));
    snap(window.get(), QStringLiteral("task_detail_info"));

    // The second entry changes its text with the task's state, so the list is fetched again after
    // the completion instead of being reused.
    auto entries = info->menuEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, TaskInfoPage::kEdit);
    EXPECT_EQ(entries[1].text, TaskInfoPage::kMarkDone);
    entries[1].onTap(info);
    // The tap returns before the save is done. The store is awaited first and the badge after it,
    // because the pane's text follows separately.
    ASSERT_TRUE(waitUntil([&] { return storedTask()->isCompleted; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return info->stateBadge()->text() == TaskInfoPage::kDone; }, 5000));
    EXPECT_TRUE(info->stateBadge()->toolTip().startsWith(QStringLiteral("完成于今天 ")));
    // Completing the task also has to store the completion date that the tooltip reads from.
    EXPECT_TRUE(storedTask()->completeDate);
    EXPECT_EQ(info->menuEntries()[1].text, TaskInfoPage::kMarkOpen);
    info->menuEntries()[1].onTap(info);
    ASSERT_TRUE(waitUntil([&] { return !storedTask()->isCompleted; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return info->stateBadge()->text() == TaskInfoPage::kOpen; }, 5000));
    EXPECT_TRUE(info->stateBadge()->toolTip().isEmpty());
    // The tree's header followed the pane.
    idle();
    EXPECT_FALSE(controller->task->isCompleted);
}

// The slider part leaves level 4 on item a1, and the estimate cases after it rely on that value to
// show that saving an estimate keeps the difficulty.
TEST_P(TaskInfoPanesTest, TheSliderWaitsForTheItemsNextSaveAndTheEstimateTakesWholeNumbersAboveZero)
{
    seed();
    openPage();
    ASSERT_EQ(selected(), QStringLiteral("a1"));
    TaskNodeInfoView *view = detail->taskNodeInfoView();
    // Reads the item afresh from the service, so it shows what was stored and not what the widgets
    // hold. A name that is not found gives a default record.
    const auto storedItem = [&](const QString &name) {
        for (const auto &item : base::test::wait(service().queryTaskNodeListByTaskId(kTask)))
            if (item.uuid.toString() == idOf(name))
                return item;
        return cloud_client::ZoltTaskNode();
    };
    QSlider *slider = view->difficultySlider();
    // The slider stands at 3 although the item has no stored difficulty.
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(view->difficultyNumber()->text(), QStringLiteral("3"));
    // Pressing, moving and releasing in code stands in for a mouse drag. The arrow key further
    // down covers the other way to change the level.
    slider->setSliderDown(true);
    slider->setValue(5);
    slider->setSliderDown(false);
    pump(30);
    EXPECT_EQ(view->difficultyNumber()->text(), QStringLiteral("5"));
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(view->difficultyNumber()->text(), QStringLiteral("4"));
    // A save started by the slider would run detached. Letting such work finish first gives the
    // check for an unchanged store its meaning.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }, 5000));
    pump(50);
    // Moving the slider stores nothing by itself.
    EXPECT_FALSE(storedItem(QStringLiteral("a1")).difficulty);
    // The tree holds the same record: its rename is the next save and takes the level along.
    finishWithin(controller->rename(node(QStringLiteral("a1")), QStringLiteral("a1 改名")));
    EXPECT_EQ(storedItem(QStringLiteral("a1")).difficulty, 4);
    EXPECT_EQ(storedItem(QStringLiteral("a1")).name, QStringLiteral("a1 改名"));

    // Estimates: what the dialog opens with, what a confirm stores or refuses.
    const struct
    {
        std::optional<qint64> start;
        QString number, unit;
        QString typed;
        int unitIndex;
        std::optional<qint64> stored;
        bool refused;
    } cases[] = {
        {5'400'000, QStringLiteral("90"), QStringLiteral("分钟"), {}, -1, 5'400'000, false},
        {90'000, QStringLiteral("1.5"), QStringLiteral("分钟"), {}, -1, 90'000, false},
        {std::nullopt, QString(), QStringLiteral("分钟"), QStringLiteral("0"), -1, std::nullopt, true},
        {600'000, QStringLiteral("10"), QStringLiteral("分钟"), QStringLiteral("-5"), -1, 600'000, true},
        {600'000, QStringLiteral("10"), QStringLiteral("分钟"), QStringLiteral("1.5"), 1, 600'000, true},
        {600'000, QStringLiteral("10"), QStringLiteral("分钟"), QStringLiteral(" "), -1, 600'000, true},
        {7'200'000, QStringLiteral("2"), QStringLiteral("小时"), QStringLiteral("两"), -1, 7'200'000, true},
        {600'000, QStringLiteral("10"), QStringLiteral("分钟"), QStringLiteral("45"), -1, 2'700'000, false},
        {7'200'000, QStringLiteral("2"), QStringLiteral("小时"), QStringLiteral("2"), 2, 172'800'000, false},
    };
    for (const auto &c : cases) {
        const std::string label = c.number.toStdString() + c.unit.toStdString() + " '" + c.typed.toStdString() + "'";
        auto item = storedItem(QStringLiteral("a1"));
        item.estimatedTime = c.start;
        base::test::wait(service().updateTaskNode(item));
        // The record held by the tree gets the same start value as the stored row, so the open
        // page and the store agree before the dialog is shown.
        node(QStringLiteral("a1"))->taskNode->estimatedTime = c.start;
        // The guarded pointer turns null if the dialog host is deleted on closing, which the
        // checks below allow for.
        QPointer<DesktopDialogHost> host = view->showEstimatedEditDialog();
        ASSERT_TRUE(host) << label;
        ASSERT_TRUE(shownDialog()) << label;
        QLineEdit *field = TaskNodeEstimateDialog::field(host);
        QComboBox *units = TaskNodeEstimateDialog::unitBox(host);
        EXPECT_EQ(field->text(), c.number) << label;
        EXPECT_EQ(units->currentText(), c.unit) << label;
        if (c.start == 5'400'000)
            snap(host->dialog(), QStringLiteral("task_detail_estimate_dialog"));
        if (!c.typed.isEmpty()) {
            // Selecting the old number first makes the typed text replace it; otherwise 45 would
            // be added to the 10 already there.
            field->selectAll();
            typeText(field, c.typed);
        }
        if (c.unitIndex >= 0)
            units->setCurrentIndex(c.unitIndex);
        QTest::keyClick(field, Qt::Key_Return);
        if (c.refused) {
            // The pause gives a wrongly accepted input time to close the dialog or store something
            // before the checks.
            pump(50);
            EXPECT_TRUE(host && host->isVisible()) << label;
            EXPECT_EQ(Toast::lastMessage(), TaskEstimateEdit::kInvalid) << label;
            EXPECT_EQ(storedItem(QStringLiteral("a1")).estimatedTime, c.start) << label;
            // A refused dialog stays open, so it is dismissed here. Both outcomes then share the
            // closing checks, where a refused case must still hold its start value.
            host->dismiss();
        }
        ASSERT_TRUE(waitUntil([&] { return !host || !host->isVisible(); }, 3000)) << label;
        ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }, 5000));
        pump(50);
        EXPECT_EQ(storedItem(QStringLiteral("a1")).estimatedTime, c.stored) << label;
        EXPECT_EQ(storedItem(QStringLiteral("a1")).difficulty, 4) << label;
        // Two days are shown as 48小时: the dialog offers days as a unit, but the label counts on in
        // hours.
        if (c.unitIndex == 2)
            EXPECT_EQ(view->estimateValue()->text(), QStringLiteral("48小时"));
    }
}

// The item counterpart of the task total: a start record carries a time of its own, here 5
// minutes, and still adds nothing to the item's work.
TEST_P(TaskInfoPanesTest, AnItemWithOnlyStartRecordsShowsNoTime)
{
    seed();
    base::test::wait(service().createTaskNodeRecord(
        record(kTask, idOf(QStringLiteral("b")), QStringLiteral("startTimer"), 300'000)));
    openPage(idOf(QStringLiteral("b")));
    ASSERT_TRUE(waitUntil([&] { return selected() == QStringLiteral("b"); }, 5000));
    TaskNodeInfoView *view = detail->taskNodeInfoView();
    // The expected text is the zero text, so there is no change to wait for. The page is given
    // time to load the record before the label is read.
    idle();
    pump(100);
    EXPECT_EQ(view->actualValue()->text(), QStringLiteral("0秒"));
    EXPECT_EQ(view->stateBadge()->text(), TaskNodeInfoView::kOpen);
    EXPECT_EQ(view->captionLabel()->text(), TaskNodeInfoView::kCaption);
}

// 开始计时, a wait, 停止计时: the stop record is the open item's work, and the task's
// total, today's time and the item's 实际耗时 show it at once and after a reopen.
TEST_P(TaskInfoPanesTest, AStoppedTimerShowsInEveryTimeFigure)
{
    seed();
    openPage();
    ASSERT_EQ(selected(), QStringLiteral("a1"));
    TaskInfoPage *info = detail->taskInfoPage();
    TaskNodeInfoView *item = detail->taskNodeInfoView();
    // The view swaps its button for one of the other kind.
    const auto toggle = [&] { return detail->timerView()->button(); };
    EXPECT_EQ(toggle()->text(), ZoltTaskTimerView::kStart);
    QTest::mouseClick(toggle(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }, 5000));
    // Running for over a second makes the stopped time at least 1000 ms, so the labels can leave
    // 0秒.
    pump(1200);
    ASSERT_TRUE(waitUntil([&] { return toggle()->text() == ZoltTaskTimerView::kStop; }, 3000));
    QTest::mouseClick(toggle(), Qt::LeftButton);
    const auto shown = [&] {
        // mid(4) cuts off the four characters of "已用: " or "今日: ", which leaves a bare duration
        // that can be compared with the item's value, as it has no prefix.
        const QString used = info->usedLabel()->text().mid(4);
        return used != QStringLiteral("0秒") && !used.isEmpty() && info->todayLabel()->text().mid(4) == used
               && item->actualValue()->text() == used;
    };
    EXPECT_TRUE(waitUntil(shown, 5000)) << info->usedLabel()->text().toStdString() << " / "
                                        << info->todayLabel()->text().toStdString() << " / "
                                        << item->actualValue()->text().toStdString();
    const auto records = base::test::wait(service().queryTaskNodeRecordList(kTask));
    // One run leaves two records, the start first and the stop second. The stop carries the
    // selected item's id, which is how the time reaches the item pane.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].eventType, QStringLiteral("stopTimer"));
    EXPECT_EQ(records[1].taskNodeId, idOf(QStringLiteral("a1")));
    EXPECT_GE(records[1].actualTime.value_or(0), 1000);

    const QString used = info->usedLabel()->text();
    openPage();
    // The page was opened anew, so both pointers must be taken again. The shown lambda captures
    // them by reference and therefore checks the new panes.
    info = detail->taskInfoPage();
    item = detail->taskNodeInfoView();
    EXPECT_TRUE(waitUntil([&] { return info->usedLabel()->text() == used && shown(); }, 5000))
        << info->usedLabel()->text().toStdString();
}

// Runs each parameterised test twice, with false for the light theme and true for the dark one.
INSTANTIATE_TEST_SUITE_P(Themes, TaskInfoPanesTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
