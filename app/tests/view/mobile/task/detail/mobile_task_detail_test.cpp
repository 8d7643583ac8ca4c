/*
 * Checks the phone's task detail page from its label and percentage rules up to taps, drags,
 * sheets, menus and dialogs on a live page. Tests seed a task and its items through the service,
 * open the page by its route, wait until the expected rows are there, act as a user would and then
 * compare the page with what the service has stored. Writes and reloads run asynchronously, so
 * most results are awaited, and where an older load could overwrite a new state the test refreshes
 * first. The row widgets are also tried apart from the page, on a small host that counts the calls
 * made to it. A second fixture builds on the first to cover moving items up and down.
 */
#include "app/service/content/content_support.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/view/mobile/note/mobile_note_tab_fixture.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/mobile/task/detail/mobile_task_detail_page.h"
#include "app/view/mobile/task/detail/task_detail_button.h"
#include "app/view/mobile/task/detail/task_detail_labels.h"
#include "app/view/mobile/task/detail/task_detail_tokens.h"
#include "app/view/mobile/task/detail/task_item_create_sheet.h"
#include "app/view/mobile/task/detail/task_item_field_frame.h"
#include "app/view/mobile/task/edit/mobile_task_edit_page.h"
#include "app/view/mobile/task/item_row/mobile_task_item_glyph_button.h"
#include "app/view/mobile/task/item_row/mobile_task_item_menu.h"
#include "app/view/mobile/task/item_row/mobile_task_item_row.h"
#include "app/view/mobile/task/item_row/mobile_task_item_row_host.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/drag/drag_zone_position.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/tests/gallery.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrio::test {
namespace {

using cloud_client::ZoltTask;
using cloud_client::ZoltTaskNode;

// Helpers shared by the tests: some seed and read the store, some open the page and find rows, and
// some imitate input or save pictures. Checks on stored data go through the service and not the
// page, so a page that merely looks right does not pass.
class MobileTaskDetailTest : public MobileNoteTabTest
{
protected:
    TaskServiceImpl &service() { return TaskServiceImpl::getInstance(spaceId); }

    // Tags and description stay unset when the argument is empty, but a string of blanks is stored
    // as it is; the page test uses "  " to get a description that is present yet blank. The
    // returned task's uuid is the key for later lookups and for the route.
    ZoltTask seedTask(const QString &name, bool urgent = false, const QString &tags = {},
                      const QString &description = {})
    {
        ZoltTask task;
        task.name = name;
        task.urgency = urgent;
        if (!tags.isEmpty())
            task.tags = tags;
        if (!description.isEmpty())
            task.description = description;
        task.createTime = base::DateTime::now();
        base::test::wait(service().createTask(task));
        return task;
    }
    // The order index counts among siblings, so a first child and a first root item both take 0.
    // The parent is linked by its uuid, and the completed flag stays unset unless done is true, so
    // "never ticked" and "unticked" remain different in the store.
    ZoltTaskNode seedItem(const ZoltTask &task, const QString &name, int order, const ZoltTaskNode *parent = nullptr,
                          bool done = false)
    {
        ZoltTaskNode item;
        item.taskId = task.uuid.toString();
        item.name = name;
        item.orderIndex = order;
        if (parent)
            item.puuid = parent->uuid.toString();
        if (done)
            item.isCompleted = true;
        base::test::wait(service().createTaskNode(item));
        return item;
    }
    QList<ZoltTaskNode> storedItems(const ZoltTask &task)
    {
        return base::test::wait(service().queryTaskNodeListByTaskId(task.uuid.toString()));
    }
    // Returns the first item with this name, so names must be unique within a test's task. An
    // unset name compares as an empty string.
    std::optional<ZoltTaskNode> storedItem(const ZoltTask &task, const QString &name)
    {
        for (const auto &item : storedItems(task))
            if (item.name.value_or(QString()) == name)
                return item;
        return std::nullopt;
    }
    // Null when the router shows another page, so callers check it after each navigation.
    MobileTaskDetailPage *page() const
    {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        return qobject_cast<MobileTaskDetailPage *>(p);
    }
    // Opens the task's page and waits for its rows.
    MobileTaskDetailPage *open(const QString &taskId, int rows)
    {
        go(QStringLiteral("/mobile/task/detail/") + taskId);
        // Ready means the hero card exists, the tree has its task, the subtitle has left its
        // loading text and the row count matches exactly. The count covers visible rows, so
        // children of collapsed items must not be included in the number passed.
        const bool ready = waitUntil([&] {
            MobileTaskDetailPage *p = page();
            return p && p->heroCard() && p->taskNodeList()->task
                   && p->appBarSubtitle()->text() != QStringLiteral("加载中") && p->rows().size() == rows;
        });
        // Reports the row count it did find, or -1 when no detail page is shown. The test goes on
        // after this, so the returned pointer may be null and callers assert on it.
        EXPECT_TRUE(ready) << "rows: " << (page() ? page()->rows().size() : -1);
        settleUi();
        return page();
    }
    // Finds rows by the item's name among those on the page. An item under a collapsed parent has
    // no row and gives nullptr even though it is stored.
    MobileTaskItemRow *row(const QString &name) const
    {
        for (MobileTaskItemRow *r : page()->rows())
            if (r->node() && r->node()->taskNode->name.value_or(QString()) == name)
                return r;
        return nullptr;
    }
    // Adds the theme to the file name, so the light and dark pictures of one state do not
    // overwrite each other.
    void png(QWidget *widget, const QString &name, bool dark)
    {
        settleUi();
        const QString full = name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
        EXPECT_TRUE(ui_kit::test::saveGallery(widget, full)) << full.toStdString();
    }
    // The window with the sheet's own window drawn over it, as a user sees them.
    void sheetPng(QWidget *host, const QString &name, bool dark)
    {
        settleUi();
        // Grabbing the main window does not include other top-level windows, so the sheet is
        // painted on top by hand.
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        // The offset is the sheet's position relative to the main window. With the window at (80,
        // 20) and a sheet window at (100, 50), it is drawn at (20, 30).
        host->render(&painter, host->mapTo(host->window(), QPoint()) + host->pos() - window->pos());
        // The painter has to let go of the pixmap before the picture is saved.
        painter.end();
        const QString full = name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
        EXPECT_TRUE(picture.save(ui_kit::test::galleryPath(full))) << full.toStdString();
    }
    // Looks through all widgets and skips popups that are already closed but still visible, so
    // waiting for nullptr after close() does not depend on when the widget is hidden or deleted.
    static ui_kit::PopupWindowWidget *shownPopup()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *popup = qobject_cast<ui_kit::PopupWindowWidget *>(w);
                popup && popup->isVisible() && !popup->isClosed())
                return popup;
        return nullptr;
    }
    // Sends one key event per character, with the character as its text and no real key code. That
    // also works for Chinese characters, which have no key of their own.
    static void typeText(QWidget *field, const QString &text)
    {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // A long press on `source`, then a move to `target`'s local point and a release there.
    static void longPressDrag(MobileTaskItemRow *source, MobileTaskItemRow *target, QPoint targetLocal)
    {
        // The button is still down when this returns: the caller first checks the drop hint on the
        // target and then sends the release itself.
        const QPoint start = source->rect().center();
        QTest::mousePress(source, Qt::LeftButton, {}, start);
        // Moving before the long press has armed the drag would not count as one, so the wait
        // belongs between press and move.
        ASSERT_TRUE(waitUntil([&] { return source->dragArmed(); }));
        const QPoint global = target->mapToGlobal(targetLocal);
        // Two steps: the first passes the drag distance, the second lands on the target.
        QTest::mouseMove(source, start + QPoint(0, 12));
        // Qt sends the moves of a pressed button to the widget that took the press, so the
        // target's point is translated into the source's coordinates.
        QTest::mouseMove(source, source->mapFromGlobal(global));
        QCoreApplication::processEvents();
    }
};

TEST_F(MobileTaskDetailTest, DropZonesStatsAndLabels)
{
    // The zone table: the right-most 96 px drop inside, else the halves; exactly half is below.
    const QRectF rowRect(10, 20, 300, 54);
    // The row spans x 10 to 310 and y 20 to 74. The inside strip therefore starts at 310 - 96 =
    // 214 and the halves meet at 20 + 27 = 47. Left and top edges belong to the row, right and
    // bottom edges do not: x 310 and y 74 give none.
    struct Case
    {
        QPointF at;
        DragPosition want;
    };
    const std::vector<Case> zones{
        {{309, 30}, DragPosition::center}, {{214, 73}, DragPosition::center}, {{213.9, 20}, DragPosition::top},
        {{100, 46.9}, DragPosition::top},  {{100, 47}, DragPosition::bottom}, {{100, 73.9}, DragPosition::bottom},
        {{310, 30}, DragPosition::none},   {{9.9, 30}, DragPosition::none},   {{100, 74}, DragPosition::none},
    };
    for (const Case &c : zones)
        EXPECT_EQ(dragZonePositionAt(rowRect, c.at, MobileTaskItemRow::kInsideZone), c.want)
            << c.at.x() << "," << c.at.y();

    // The third number is the percentage used when there are no items at all, so 0 of 0 can read
    // as 0 or as 100. Otherwise the share is rounded with halves going up: 1 of 8 is 12.5 and
    // gives 13, 1 of 200 is 0.5 and gives 1.
    struct StatCase
    {
        int total, done, empty, percent;
    };
    for (const StatCase &c : std::vector<StatCase>{
             {0, 0, 0, 0}, {0, 0, 100, 100}, {3, 2, 0, 67}, {8, 1, 0, 13}, {200, 1, 0, 1}, {3, 3, 0, 100}}) {
        TaskItemStats s{c.total, c.done, c.empty};
        EXPECT_EQ(s.percent(), c.percent) << c.done << "/" << c.total;
    }

    ZoltTask task;
    task.description = QStringLiteral("   ");
    // Tags are split at commas, trimmed, and dropped when nothing is left, so this string with its
    // empty parts gives two tags.
    task.tags = QStringLiteral(" 设计, ,  移动端 ,,");
    // A blank description is no description: nothing the user never typed is shown.
    EXPECT_EQ(task_detail_labels::descriptionText(task), QString());
    EXPECT_EQ(task_detail_labels::tags(task), (QStringList{QStringLiteral("设计"), QStringLiteral("移动端")}));
    // The task has no difficulty set, and the label code reads that as 1.
    EXPECT_EQ(task_detail_labels::difficulty(task), 1);
    const std::vector<std::tuple<bool, bool, QString>> priorities{{true, true, QStringLiteral("重要且紧急")},
                                                                  {true, false, QStringLiteral("重要不紧急")},
                                                                  {false, true, QStringLiteral("紧急不重要")},
                                                                  {false, false, QStringLiteral("普通")}};
    for (const auto &[important, urgent, want] : priorities) {
        task.importance = important;
        task.urgency = urgent;
        EXPECT_EQ(task_detail_labels::priorityText(task), want);
    }
    // Set again because the loop above ended with both flags false.
    task.urgency = true;
    EXPECT_EQ(task_detail_labels::statusLabel(task), QStringLiteral("紧急处理"));
    task.isCompleted = true;
    EXPECT_EQ(task_detail_labels::statusLabel(task), QStringLiteral("已完成")) << "completed wins over urgency";

    cloud_client::ZoltTaskNodeRecord record;
    record.eventType = QStringLiteral("progress");
    // Blank event data falls back to a text chosen by the event type, and a time of 0 is left out
    // of the description instead of being shown as zero.
    record.eventData = QStringLiteral("  ");
    record.actualTime = 0;
    EXPECT_EQ(task_detail_labels::activityTitle(record), QStringLiteral("记录了新的进展"));
    EXPECT_FALSE(task_detail_labels::activityDescription(record).contains(QStringLiteral("耗时")));
    // The time is in milliseconds: 90,000 is 90 seconds, written as 1 minute 30 seconds.
    record.actualTime = 90'000;
    EXPECT_TRUE(task_detail_labels::activityDescription(record).endsWith(QStringLiteral("耗时 1分钟30秒")))
        << task_detail_labels::activityDescription(record).toStdString();
}

// Opens a route whose id has no task. The page must stay usable without one: it keeps its loading
// state, blocks what needs a task, and can still share the id it got from the route.
TEST_F(MobileTaskDetailTest, UnknownTaskShowsLoadingAndDisablesAdding)
{
    go(QStringLiteral("/mobile/task/detail/no-such-task"));
    ASSERT_TRUE(waitUntil([&] { return page() != nullptr; }));
    // The load answers nothing; let it finish.
    base::test::wait(page()->controller()->refresh());
    settleUi();
    MobileTaskDetailPage *p = page();
    EXPECT_TRUE(p->loadingCard());
    EXPECT_EQ(p->appBarTitle()->text(), QStringLiteral("任务详情"));
    EXPECT_EQ(p->appBarSubtitle()->text(), QStringLiteral("加载中"));
    EXPECT_FALSE(p->completeButton()->isEnabled());
    EXPECT_FALSE(p->addItemButton()->isEnabled()) << "an item made now would have no task id";
    EXPECT_FALSE(p->addChip()->isEnabled());
    // A tap on the disabled button has to do nothing, so no sheet may appear.
    tap(p->addItemButton());
    EXPECT_EQ(shownSheet(), nullptr);
    // Emptied first, so text left on the clipboard by something else cannot satisfy the check
    // below.
    QGuiApplication::clipboard()->clear();
    tap(p->shareButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("no-such-task")) << "the route's id is copied";
}

// One task covers the header, statistics, tags, blank description, task menu, edit page and
// completion. The root is stored as done and its child is not, which shows whether the statistics
// count a child through its parent.
TEST_F(MobileTaskDetailTest, PageShowsTheTaskAndItsTree)
{
    const ZoltTask task = seedTask(QStringLiteral("移动端改版"), true, QStringLiteral("设计, ,移动端"),
                                   QStringLiteral("  "));
    const ZoltTaskNode a = seedItem(task, QStringLiteral("信息层级"), 0, nullptr, true);
    seedItem(task, QStringLiteral("空状态"), 0, &a);
    seedItem(task, QStringLiteral("交互走查"), 1);
    for (const bool dark : {false, true}) {
        useTheme(dark);
        // The first open leaf is selected on load, which expands its parent.
        MobileTaskDetailPage *p = open(task.uuid.toString(), 3);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->appBarTitle()->text(), QStringLiteral("移动端改版"));
        // The completed root counts its child as done: 2 of 3.
        EXPECT_EQ(p->appBarSubtitle()->text(), QStringLiteral("难度 1 · 紧急处理 · 67%"));
        EXPECT_EQ(p->statsText()->text(), QStringLiteral("2/3 已完成"));
        EXPECT_EQ(p->hintText()->text(), QStringLiteral("父项完成会同步子项，子项全部完成后点亮父项"));
        QStringList tags;
        // The pills are recognised by the class name in their meta-object and read by accessible
        // name, so the test needs no declaration of that widget.
        for (auto *pill : p->infoBlock()->findChildren<QWidget *>())
            if (pill->metaObject()->className() == QByteArray("tavrio::TaskTagPill"))
                tags << pill->accessibleName();
        EXPECT_EQ(tags, (QStringList{QStringLiteral("设计"), QStringLiteral("移动端")}));
        // A blank description: the summary says there is none, the hero shows no line for it.
        auto *summary = p->findChild<MobileText *>(QStringLiteral("mobileTaskDetailSummaryText"));
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->text(), QStringLiteral("暂无任务描述"));
        // Counts the hero's labels whose text is blank, so zero means that the blank description
        // left no empty line behind.
        int shownTexts = 0;
        for (auto *t : p->heroCard()->findChildren<MobileText *>())
            shownTexts += t->text().trimmed().isEmpty() ? 1 : 0;
        EXPECT_EQ(shownTexts, 0);
        EXPECT_TRUE(p->completeButton()->isEnabled());
        EXPECT_EQ(p->completeButton()->text(), QStringLiteral("标为完成"));
        png(window.get(), QStringLiteral("mobile_task_detail_page"), dark);
        p->scrollArea()->verticalScrollBar()->setValue(p->scrollArea()->verticalScrollBar()->maximum());
        png(window.get(), QStringLiteral("mobile_task_detail_page_bottom"), dark);
        // Leaves the detail page so that the next open() navigates to it afresh under the other
        // theme and does not stay on the page already shown.
        Routes::webRouter().goTo(QStringLiteral("/mobile/settings"));
        settleUi();
    }
    useTheme(false);
    // The loop ended on the settings page, so the pointer from its last round is not used again
    // and the page is opened anew.
    MobileTaskDetailPage *p = open(task.uuid.toString(), 3);
    ASSERT_TRUE(p);

    // The task menu lists its three entries; a tap on the hero opens the edit page.
    tap(p->moreButton());
    ASSERT_TRUE(waitUntil([] { return shownPopup() != nullptr; }));
    QStringList entries;
    for (auto *entry : shownPopup()->findChildren<MobileTaskItemMenuRow *>())
        entries << entry->entry().label;
    EXPECT_EQ(entries, (QStringList{QStringLiteral("查看进展"), QStringLiteral("编辑任务"), QStringLiteral("刷新")}));
    shownPopup()->close();
    // The popup has to be gone before the tap on the hero, which it could otherwise take for
    // itself.
    ASSERT_TRUE(waitUntil([] { return shownPopup() == nullptr; }));
    tap(p->heroCard());
    MobileTaskEditPage *edit = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (edit = window->findChild<MobileTaskEditPage *>()) != nullptr; }));
    // A QPointer turns null when the widget is deleted, so the wait accepts both ends: the edit
    // page destroyed, or kept but hidden.
    QPointer<MobileTaskEditPage> shownEdit(edit);
    edit->finish(false);
    ASSERT_TRUE(waitUntil([&] { return !shownEdit || !shownEdit->isVisible(); }));

    // "标为完成" stores the task completed and the page shows it done.
    tap(p->completeButton());
    ASSERT_TRUE(waitUntil([&] {
        const auto stored = base::test::wait(service().queryTask(task.uuid.toString()));
        return stored && stored->isCompleted;
    }));
    ASSERT_TRUE(waitUntil([&] { return page()->completeButton()->text() == QStringLiteral("标为未完成"); }));
    // Completing the task changes its status text but not its items, so the percentage stays at 2
    // of 3, or 67.
    EXPECT_EQ(page()->appBarSubtitle()->text(), QStringLiteral("难度 1 · 已完成 · 67%"));
}

// Walks one tree through the rules for moving, a refused drag, an accepted drag and a completed
// parent. Later steps build on earlier ones: by the time 甲 is ticked, 丙 already lies under 乙.
TEST_F(MobileTaskDetailTest, RowMenuRulesDragsAndCompletion)
{
    const ZoltTask task = seedTask(QStringLiteral("任务树"));
    const ZoltTaskNode a = seedItem(task, QStringLiteral("甲"), 0);
    const ZoltTaskNode a1 = seedItem(task, QStringLiteral("甲一"), 0, &a);
    const ZoltTaskNode b = seedItem(task, QStringLiteral("乙"), 1);
    const ZoltTaskNode c = seedItem(task, QStringLiteral("丙"), 2);
    // The first open leaf is selected on load, which expands its parent: 甲, 甲一, 乙, 丙.
    MobileTaskDetailPage *p = open(task.uuid.toString(), 4);
    ASSERT_TRUE(p);

    // Expected state of the two move entries for each row. 甲一 is shown between 甲 and 乙, and those
    // two are offered no trade with each other; 乙 and 丙 follow one another directly and can trade
    // places.
    struct Rule
    {
        QString name;
        bool up, down;
    };
    for (const Rule &rule : std::vector<Rule>{{QStringLiteral("甲"), false, false},
                                              {QStringLiteral("甲一"), false, false},
                                              {QStringLiteral("乙"), false, true},
                                              {QStringLiteral("丙"), true, false}}) {
        MobileTaskItemRow *r = row(rule.name);
        ASSERT_TRUE(r) << rule.name.toStdString();
        const auto entries = r->menuEntries();
        // Entries 2 and 3 are the moves, up and then down. The other three do not depend on the
        // position and must be enabled on each of these rows.
        ASSERT_EQ(entries.size(), 5);
        EXPECT_EQ(entries[2].label, QStringLiteral("移动到上方"));
        EXPECT_EQ(entries[2].enabled, rule.up) << rule.name.toStdString();
        EXPECT_EQ(entries[3].enabled, rule.down) << rule.name.toStdString();
        EXPECT_TRUE(entries[0].enabled && entries[1].enabled && entries[4].enabled);
    }
    // The second line counts finished children against all children, so 甲 with one open child
    // reads (0/1) and a leaf has no second line.
    EXPECT_EQ(row(QStringLiteral("甲"))->secondLine(), QStringLiteral("(0/1)"));
    EXPECT_TRUE(row(QStringLiteral("乙"))->secondLine().isEmpty());

    // A tap selects the row and opens its menu.
    for (const bool dark : {false, true}) {
        useTheme(dark);
        // Rebuilds the page so that the rows are drawn in the theme just chosen before the picture
        // is taken.
        p->updatePageView();
        p->scrollArea()->ensureWidgetVisible(row(QStringLiteral("乙")), 0, 200);
        settleUi();
        tap(row(QStringLiteral("乙")));
        ASSERT_TRUE(waitUntil([] { return shownPopup() != nullptr; }));
        EXPECT_TRUE(row(QStringLiteral("乙"))->selected());
        png(window.get(), QStringLiteral("mobile_task_detail_row_menu"), dark);
        shownPopup()->close();
        ASSERT_TRUE(waitUntil([] { return shownPopup() == nullptr; }));
    }
    useTheme(false);
    p->updatePageView();

    // Dragging 甲 over its own child is refused and changes nothing.
    MobileTaskItemRow *parentRow = row(QStringLiteral("甲"));
    MobileTaskItemRow *childRow = row(QStringLiteral("甲一"));
    longPressDrag(parentRow, childRow, QPoint(20, 10));
    // The refusal must already show during the drag, before the button is released: the child
    // neither accepts nor marks a drop position.
    EXPECT_FALSE(childRow->willAccept());
    EXPECT_EQ(childRow->dropPosition(), DragPosition::none);
    // Released over the child all the same, to prove that letting go on a refused target writes
    // nothing. The point is given in the dragged row's coordinates, as that row took the press.
    QTest::mouseRelease(parentRow, Qt::LeftButton, {}, parentRow->mapFromGlobal(childRow->mapToGlobal(QPoint(20, 10))));
    settleUi();
    EXPECT_EQ(storedItem(task, QStringLiteral("甲一"))->puuid.value_or(QString()), a.uuid.toString());

    // Dropping 丙 on the right-most strip of 乙 makes it 乙's last child.
    MobileTaskItemRow *source = row(QStringLiteral("丙"));
    MobileTaskItemRow *target = row(QStringLiteral("乙"));
    p->scrollArea()->ensureWidgetVisible(source, 0, 120);
    settleUi();
    const int scrolled = p->scrollArea()->verticalScrollBar()->value();
    // The page must really be scrolled, or the comparison after the rebuild would be 0 against 0
    // and prove nothing.
    EXPECT_GT(scrolled, 0);
    p->updatePageView();
    settleUi();
    EXPECT_EQ(p->scrollArea()->verticalScrollBar()->value(), scrolled) << "a rebuild keeps the scroll position";
    // 20 px from the right edge lies well within the 96 px strip, so the drop goes inside the
    // target and not above or below it. The height does not matter there.
    const QPoint inside(target->width() - 20, target->height() / 2);
    longPressDrag(source, target, inside);
    EXPECT_TRUE(target->willAccept());
    EXPECT_EQ(target->dropPosition(), DragPosition::center);
    png(window.get(), QStringLiteral("mobile_task_detail_row_drop"), false);
    QTest::mouseRelease(source, Qt::LeftButton, {}, source->mapFromGlobal(target->mapToGlobal(inside)));
    // The move is written after the release, so the stored parent is polled until it is 乙.
    ASSERT_TRUE(waitUntil([&] {
        const auto moved = storedItem(task, QStringLiteral("丙"));
        return moved && moved->puuid.value_or(QString()) == b.uuid.toString();
    }));
    Q_UNUSED(c);

    // Ticking the parent ticks and greys its items without storing their flags
    // (after the drop's page refresh, so no older load lands after the tick).
    base::test::wait(p->controller()->refresh());
    base::test::wait(p->taskNodeList()->refresh());
    settleUi();
    ASSERT_TRUE(waitUntil([&] { return row(QStringLiteral("甲")) && row(QStringLiteral("甲一")); }));
    tap(row(QStringLiteral("甲"))->completionButton());
    ASSERT_TRUE(waitUntil([&] { return storedItem(task, QStringLiteral("甲"))->isCompleted.value_or(false); }));
    // The child's tick and its locked button are derived from the parent, so they are awaited on
    // the row, while the store is asked separately whether the child's own flag changed.
    ASSERT_TRUE(waitUntil([&] {
        MobileTaskItemRow *child = row(QStringLiteral("甲一"));
        return child && child->node()->checkboxValue() && !child->completionButton()->isEnabled();
    }));
    MobileTaskItemRow *child = row(QStringLiteral("甲一"));
    EXPECT_FALSE(child->completionButton()->isEnabled());
    EXPECT_TRUE(child->node()->shouldShowAsGray());
    EXPECT_TRUE(child->struckThrough());
    EXPECT_FALSE(storedItem(task, QStringLiteral("甲一"))->isCompleted.value_or(false)) << "the child's own flag stays";
    EXPECT_EQ(storedItem(task, QStringLiteral("甲一"))->uuid, a1.uuid);
    // The record reaches the activity card at the next refresh.
    base::test::wait(p->controller()->refresh());
    settleUi();
    ASSERT_FALSE(p->controller()->activityRecords.isEmpty());
    EXPECT_EQ(p->controller()->activityRecords.first().eventType.value_or(QString()), QStringLiteral("completed"));
}

// Adds a root item and then a child through the sheet and follows both into the store. The light
// round submits the sheet and the dark round closes it, so the loop leaves exactly one item
// behind.
TEST_F(MobileTaskDetailTest, SheetAddsItemsWithTheirDescriptions)
{
    const ZoltTask task = seedTask(QStringLiteral("新增项"));
    MobileTaskDetailPage *p = open(task.uuid.toString(), 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->statsText()->text(), QStringLiteral("0/0 已完成"));
    EXPECT_EQ(p->hintText()->text(), QStringLiteral("点击新增创建第一个任务项"));
    EXPECT_EQ(p->appBarSubtitle()->text(), QStringLiteral("难度 1 · 进行中 · 0%"));

    for (const bool dark : {false, true}) {
        useTheme(dark);
        tap(p->addItemButton());
        BottomSheetHost *host = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (host = shownSheet()) != nullptr; }));
        auto *sheet = qobject_cast<TaskItemCreateSheet *>(host->dialog());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->titleText()->text(), QStringLiteral("新增任务项"));
        // The sheet's window needs the title as its accessible name too, since a screen reader
        // announces the window and not the label inside it.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(host)->text(QAccessible::Name), QStringLiteral("新增任务项"));
        EXPECT_EQ(sheet->contextText()->text(), QStringLiteral("根级任务项"));
        EXPECT_EQ(sheet->titleInput()->placeholderText(), QStringLiteral("例如：确认信息层级"));
        EXPECT_EQ(sheet->parentSummary(), nullptr);
        EXPECT_LE(sheet->height(), 560);
        sheetPng(host, QStringLiteral("mobile_task_item_sheet"), dark);
        if (dark) {
            tap(sheet->closeButton());
            ASSERT_TRUE(waitUntil([] { return shownSheet() == nullptr; }));
        } else {
            // A blank title is refused under the field; the sheet stays.
            typeText(sheet->titleInput(), QStringLiteral("   "));
            tap(sheet->submitButton());
            EXPECT_EQ(sheet->errorText(), QStringLiteral("请输入任务项标题"));
            EXPECT_TRUE(sheet->titleFrame()->error());
            // The sheet's host is compared by address: the same sheet must still be open, not a
            // new one that replaced it.
            EXPECT_EQ(shownSheet(), host);
            sheetPng(host, QStringLiteral("mobile_task_item_sheet_error"), dark);
            // Removes the blanks typed before, so the title sent next is made of the new text
            // alone.
            sheet->titleInput()->clear();
            typeText(sheet->titleInput(), QStringLiteral("  确认层级 "));
            typeText(sheet->descriptionInput(), QStringLiteral("来源：评审"));
            tap(sheet->submitButton());
            ASSERT_TRUE(waitUntil([] { return shownSheet() == nullptr; }));
            // The sheet closing and the row appearing are separate events, so both are awaited.
            // Without the second wait the dark round could begin before the new row arrived.
            ASSERT_TRUE(waitUntil([&] { return page()->rows().size() == 1; }));
        }
    }
    useTheme(false);
    p->updatePageView();
    const auto root = storedItem(task, QStringLiteral("确认层级"));
    ASSERT_TRUE(root) << "the title is stored trimmed";
    EXPECT_EQ(root->description.value_or(QString()), QStringLiteral("来源：评审"));
    EXPECT_EQ(root->taskId.value_or(QString()), task.uuid.toString());
    // A root item may be stored with no parent or with an empty parent id, and both count as root.
    EXPECT_FALSE(root->puuid.has_value() && !root->puuid->isEmpty());

    // A child through the row's add button.
    tap(row(QStringLiteral("确认层级"))->trailingButton());
    BottomSheetHost *host = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (host = shownSheet()) != nullptr; }));
    auto *sheet = qobject_cast<TaskItemCreateSheet *>(host->dialog());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleText()->text(), QStringLiteral("新增子任务项"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(host)->text(QAccessible::Name), QStringLiteral("新增子任务项"));
    EXPECT_EQ(sheet->contextText()->text(), QStringLiteral("父项：确认层级"));
    EXPECT_EQ(sheet->titleInput()->placeholderText(), QStringLiteral("例如：补齐空状态"));
    EXPECT_TRUE(sheet->parentSummary());
    sheetPng(host, QStringLiteral("mobile_task_item_sheet_child"), false);
    typeText(sheet->titleInput(), QStringLiteral("补齐空状态"));
    // Return in the title field submits the sheet just as its button does.
    QTest::keyClick(sheet->titleInput(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return storedItem(task, QStringLiteral("补齐空状态")).has_value(); }));
    const auto childItem = storedItem(task, QStringLiteral("补齐空状态"));
    EXPECT_EQ(childItem->puuid.value_or(QString()), root->uuid.toString());
    EXPECT_TRUE(childItem->description.value_or(QString()).isEmpty());
    // The child may be hidden under a collapsed parent, so the page's total is awaited here and
    // not its number of rows.
    ASSERT_TRUE(waitUntil([&] { return page()->stats().total == 2; }));

    // Tick the child with a tap; the stored row reads it back. The page's
    // refresh after the new child runs first, so no older load lands after the tick.
    TaskNodeListController *tree = page()->taskNodeList();
    base::test::wait(page()->controller()->refresh());
    base::test::wait(tree->refresh());
    settleUi();
    // The child has a row only while its parent is expanded. The toggle is skipped when the row is
    // already there, because it would then close the parent.
    if (!row(QStringLiteral("补齐空状态")))
        tree->toggleExpand(tree->findNode(root->uuid.toString()));
    ASSERT_TRUE(waitUntil([&] { return row(QStringLiteral("补齐空状态")) != nullptr; }));
    tap(row(QStringLiteral("补齐空状态"))->completionButton());
    ASSERT_TRUE(waitUntil([&] { return storedItem(task, QStringLiteral("补齐空状态"))->isCompleted.value_or(false); }));
    // Root and child are two items and one is ticked, which gives 1/2 for the page. The root's own
    // line counts its children alone and gives (1/1).
    ASSERT_TRUE(waitUntil([&] { return page()->statsText()->text() == QStringLiteral("1/2 已完成"); }));
    EXPECT_EQ(row(QStringLiteral("确认层级"))->secondLine(), QStringLiteral("(1/1)"));
}

TEST_F(MobileTaskDetailTest, RenameAndDeleteThroughTheMenu)
{
    const ZoltTask task = seedTask(QStringLiteral("改名"));
    const ZoltTaskNode a = seedItem(task, QStringLiteral("旧名"), 0);
    seedItem(task, QStringLiteral("子"), 0, &a);
    MobileTaskDetailPage *p = open(task.uuid.toString(), 2);
    ASSERT_TRUE(p);
    // Finds the visible dialog among the top-level windows. It returns nullptr when there is none,
    // so the same lambda serves to wait for a dialog to open and for it to close.
    auto shownDialog = []() -> DesktopDialogHost * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
                return host;
        return nullptr;
    };
    // Looks a button up by its label and gives nullptr when it is absent, which the callers assert
    // before they click.
    auto button = [](QWidget *host, const QString &label) -> QPushButton * {
        for (auto *b : host->findChildren<QPushButton *>())
            if (b->text() == label)
                return b;
        return nullptr;
    };

    // Blanks are refused and the dialog stays; a padded name is stored trimmed.
    content::startDetached(row(QStringLiteral("旧名"))->runAction(QStringLiteral("rename")), QStringLiteral("rename"));
    DesktopDialogHost *dialog = nullptr;
    // The action was started detached because it does not end before the dialog is answered;
    // waiting for it here would keep the test from ever answering.
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    auto *field = dialog->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("旧名"));
    field->setText(QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    // Return on a blank name must not close the dialog, so the same field can be filled in again.
    EXPECT_TRUE(dialog->isVisible());
    field->setText(QStringLiteral("  新名 "));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return storedItem(task, QStringLiteral("新名")).has_value(); }));

    // A cancelled delete keeps the item and its child; a confirmed one removes both.
    ASSERT_TRUE(waitUntil([&] { return row(QStringLiteral("新名")) != nullptr && shownDialog() == nullptr; }));
    content::startDetached(row(QStringLiteral("新名"))->runAction(QStringLiteral("delete")), QStringLiteral("delete"));
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    ASSERT_TRUE(button(dialog, QStringLiteral("取消")));
    button(dialog, QStringLiteral("取消"))->click();
    ASSERT_TRUE(waitUntil([&] { return shownDialog() == nullptr; }));
    settleUi();
    // Cancelling keeps both the item and its child, so the later empty list is the work of the
    // confirmed delete.
    EXPECT_EQ(storedItems(task).size(), 2);
    content::startDetached(row(QStringLiteral("新名"))->runAction(QStringLiteral("delete")), QStringLiteral("delete"));
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    ASSERT_TRUE(button(dialog, QStringLiteral("删除")));
    button(dialog, QStringLiteral("删除"))->click();
    ASSERT_TRUE(waitUntil([&] { return storedItems(task).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return page()->rows().isEmpty(); }));
}

// A page stand-in for the rows: the real tree of one task, counting the calls.
// The task open on the phone is deleted by another writer (another page, an AI tool, the
// MCP server or a sync): the page says so in place of the task, with no button left to
// write it or its items back.
TEST_F(MobileTaskDetailTest, ADeletedTaskSaysSoAndOffersNoEdit)
{
    const auto task = seedTask(QStringLiteral("删掉的任务"));
    seedItem(task, QStringLiteral("一项"), 0);
    MobileTaskDetailPage *p = open(task.uuid.toString(), 1);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->deletedNotice()->isVisible());

    // Deleted through the service, behind the page's back, so the page has to notice a change that
    // it did not make.
    base::test::wait(service().deleteTask({task.uuid.toString()}));
    ASSERT_TRUE(waitUntil([&] { return p->deletedNotice()->isVisible(); }));
    EXPECT_FALSE(p->scrollArea()->isVisible());
    EXPECT_FALSE(p->completeButton()->isVisible());
    // The notice and the toast carry the same text: the first stays in place of the task, the
    // second reports the moment it happened.
    EXPECT_EQ(p->deletedNotice()->accessibleName(), QStringLiteral("该任务已被删除"));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("该任务已被删除"));
    png(window.get(), QStringLiteral("mobile_task_detail_deleted"), false);
    EXPECT_FALSE(base::test::wait(service().queryTask(task.uuid.toString())));
}

// Lets rows run without a page: the tree is a real controller, while repaint and refresh requests
// are merely counted. A test can then tell what a row asked of its host.
class RowHost final : public MobileTaskItemRowHost
{
public:
    TaskNodeListController tree;
    int views = 0;
    int refreshes = 0;

    // The interface makes this getter const but returns a controller that rows may change, hence
    // the cast on the member.
    TaskNodeListController *taskNodeList() const override { return const_cast<TaskNodeListController *>(&tree); }
    void updatePageView() override { ++views; }
    void refreshPage() override { ++refreshes; }
};

// Puts the three kinds of row on one sheet with the same three items: a completed parent, its
// child and an item without a name. Differences between the kinds then come from the kind and not
// from the data.
TEST_F(MobileTaskDetailTest, RowKindsLookAndAct)
{
    const ZoltTask task = seedTask(QStringLiteral("三种行"));
    const ZoltTaskNode a = seedItem(task, QStringLiteral("父项"), 0, nullptr, true);
    seedItem(task, QStringLiteral("子项"), 0, &a);
    seedItem(task, QString(), 1);
    for (const bool dark : {false, true}) {
        useTheme(dark);
        TaskDetailTokens::bind();
        RowHost host;
        // Expanded before the task is set, so the child belongs to the visible nodes and the count
        // is 3, not 2.
        host.tree.expandedIds.insert(a.uuid.toString());
        base::test::wait(host.tree.setTask(task));
        ASSERT_EQ(host.tree.visibleNodes.size(), 3);
        QWidget gallery;
        // Three kinds of three rows at 62 px, plus 40 px for the gaps: 598 px high.
        gallery.resize(390, 3 * 3 * 62 + 40);
        auto *column = new QVBoxLayout(&gallery);
        // Filled kind by kind, so the index is kind * 3 + node: 0 to 2 are detail rows, 3 to 5
        // timer rows and 6 to 8 plain rows. made[4] is thus the child as a timer row.
        QList<MobileTaskItemRow *> made;
        for (const auto kind :
             {MobileTaskItemRow::Kind::detail, MobileTaskItemRow::Kind::timer, MobileTaskItemRow::Kind::plain}) {
            for (int i = 0; i < host.tree.visibleNodes.size(); ++i) {
                // Made without a parent; the layout places the row in the gallery, which then owns
                // it. The gallery is declared after the host and so destroyed first, which means
                // no row outlives the host it points to.
                auto *r = new MobileTaskItemRow(kind, &host, nullptr);
                r->setNode(host.tree.visibleNodes[i], i);
                column->addWidget(r);
                made << r;
            }
            column->addSpacing(12);
        }
        column->addStretch(1);
        gallery.show();
        settleUi();
        // Detail rows name an unnamed item, timer rows leave it empty; plain rows have no trailing button.
        EXPECT_EQ(made[2]->shownName(), QStringLiteral("未命名任务项"));
        EXPECT_TRUE(made[5]->shownName().isEmpty());
        EXPECT_EQ(made[6]->trailingButton(), nullptr);
        EXPECT_EQ(made[0]->trailingButton()->accessibleName(), QStringLiteral("添加子任务项"));
        EXPECT_EQ(made[3]->trailingButton()->accessibleName(), QStringLiteral("更多"));
        // The child of the completed parent: ticked and locked; struck through only in the detail copy.
        EXPECT_FALSE(made[1]->completionButton()->isEnabled());
        EXPECT_TRUE(made[1]->struckThrough());
        EXPECT_FALSE(made[4]->struckThrough());
        // The parent was expanded by hand above, so its button offers to collapse it.
        EXPECT_EQ(made[0]->expandButton()->accessibleName(), QStringLiteral("收起"));
        ASSERT_TRUE(
            ui_kit::test::saveGallery(&gallery, QStringLiteral("mobile_task_item_row_kinds")
                                                    + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))));
        // A tap on a plain row selects it and repaints the page, without a menu.
        tap(made[8]);
        EXPECT_TRUE(made[8]->selected());
        // Exactly one repaint request: selecting must tell the host once, not once for each row.
        EXPECT_EQ(host.views, 1);
        EXPECT_EQ(shownPopup(), nullptr);
        // The controller is shut down before the host leaves scope, at the end of each theme's
        // round.
        host.tree.onDispose();
    }
    useTheme(false);
}

} // namespace
} // namespace tavrio::test

namespace tavrio::test {
namespace {

// Adds helpers for reading an order and choosing from a row's menu. The parent fixture's tests are
// not run again, since gtest registers a test for the fixture it names.
class MobileTaskItemMoveTest : public MobileTaskDetailTest
{
protected:
    // Names from top to bottom as the page shows them. Each row must have a node, which holds once
    // the page has loaded.
    QStringList shownNames() const
    {
        QStringList names;
        for (MobileTaskItemRow *r : page()->rows())
            names << r->node()->taskNode->name.value_or(QString());
        return names;
    }
    // The stored items by order index (ties by row id), as names.
    QStringList storedOrder(const ZoltTask &task)
    {
        // Sorts by index and then by row id. An unset index counts as -1 and so comes before 0;
        // when no item has an index, the row id alone decides, which is the order of creation.
        auto items = storedItems(task);
        std::stable_sort(items.begin(), items.end(), [](const ZoltTaskNode &a, const ZoltTaskNode &b) {
            return std::pair(a.orderIndex.value_or(-1), a.id.value_or(0))
                   < std::pair(b.orderIndex.value_or(-1), b.id.value_or(0));
        });
        QStringList names;
        for (const auto &item : items)
            names << item.name.value_or(QString());
        return names;
    }
    void addThroughSheet(const QString &title)
    {
        tap(page()->addItemButton());
        BottomSheetHost *host = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (host = shownSheet()) != nullptr; }));
        auto *sheet = qobject_cast<TaskItemCreateSheet *>(host->dialog());
        ASSERT_TRUE(sheet);
        typeText(sheet->titleInput(), title);
        // Counted before the submit, so the wait can ask for exactly one more row. The sheet must
        // be gone as well, or the next call could find the old one.
        const int before = int(page()->rows().size());
        tap(sheet->submitButton());
        ASSERT_TRUE(waitUntil([&] { return shownSheet() == nullptr && page()->rows().size() == before + 1; }));
    }
    // Goes the way a user does: a tap on the row opens its menu, and a tap on the entry runs it.
    // It returns when the popup has closed, which may be before the move is stored, so callers
    // wait for the result.
    void chooseFromMenu(const QString &name, const QString &label)
    {
        tap(row(name));
        ASSERT_TRUE(waitUntil([] { return shownPopup() != nullptr; }));
        MobileTaskItemMenuRow *entry = nullptr;
        for (auto *e : shownPopup()->findChildren<MobileTaskItemMenuRow *>())
            if (e->entry().label == label)
                entry = e;
        ASSERT_TRUE(entry) << label.toStdString();
        tap(entry);
        ASSERT_TRUE(waitUntil([] { return shownPopup() == nullptr; }));
    }
};

// Items made on the phone carry their place, so 移动到上方 and 移动到下方
// trade it at once, and the stored order follows.
TEST_F(MobileTaskItemMoveTest, ItemsMadeOnThePhoneMoveUpAndDown)
{
    const ZoltTask task = seedTask(QStringLiteral("Trip plan"));
    ASSERT_TRUE(open(task.uuid.toString(), 0));
    // Added one after another, because each call waits for its row. That fixes the order of
    // creation, and with it the expected order.
    for (const QString &name : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
        addThroughSheet(name);
    for (const auto &item : storedItems(task))
        EXPECT_TRUE(item.orderIndex.has_value()) << "stored with its place: " << item.name->toStdString();
    EXPECT_EQ(storedOrder(task), (QStringList{"one", "two", "three"}));

    // The rows in view, as a user scrolls to them; the move keeps them there.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    settleUi();
    page()->scrollArea()->ensureWidgetVisible(row(QStringLiteral("three")), 0, 40);
    settleUi();
    const int scrolled = page()->scrollArea()->verticalScrollBar()->value();
    // At 0 the later comparison would also hold for a page that had jumped to the top, so a real
    // offset is required.
    EXPECT_GT(scrolled, 0);
    chooseFromMenu(QStringLiteral("two"), QStringLiteral("移动到上方"));
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    settleUi();
    EXPECT_EQ(page()->scrollArea()->verticalScrollBar()->value(), scrolled) << "the page stays where it was";
    ASSERT_TRUE(waitUntil([&] {
        return shownNames() == QStringList{"two", "one", "three"};
    })) << shownNames().join(',').toStdString();
    // Compared with the store as well, since the page could show the new order without having
    // saved it.
    EXPECT_EQ(storedOrder(task), (QStringList{"two", "one", "three"}));
    png(window.get(), QStringLiteral("mobile_task_detail_moved_up"), false);

    // Starting from two, one, three, the item "one" trades with "three" and ends last.
    chooseFromMenu(QStringLiteral("one"), QStringLiteral("移动到下方"));
    ASSERT_TRUE(waitUntil([&] {
        return shownNames() == QStringList{"two", "three", "one"};
    })) << shownNames().join(',').toStdString();
    EXPECT_EQ(storedOrder(task), (QStringList{"two", "three", "one"}));
}

// Rows stored without an order index read in the order they were made (their
// row ids) on the phone, and still move.
TEST_F(MobileTaskItemMoveTest, OldRowsWithoutAnOrderReadByRowIdAndMove)
{
    const ZoltTask task = seedTask(QStringLiteral("旧任务"));
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        // Built by hand because seedItem() sets an order index in each case, and these rows must
        // have none.
        ZoltTaskNode item;
        item.taskId = task.uuid.toString();
        item.name = name;
        base::test::wait(service().createTaskNode(item));
    }
    ASSERT_TRUE(open(task.uuid.toString(), 3));
    EXPECT_EQ(shownNames(), (QStringList{"a", "b", "c"}));
    // c trades with b although neither was stored with an index, so the move has to give the rows
    // places that keep a in front.
    chooseFromMenu(QStringLiteral("c"), QStringLiteral("移动到上方"));
    ASSERT_TRUE(waitUntil([&] {
        return shownNames() == QStringList{"a", "c", "b"};
    })) << shownNames().join(',').toStdString();
    // Reloads the tree from the store, so the second comparison covers what was saved and not just
    // what the page had in memory.
    base::test::wait(page()->taskNodeList()->refresh());
    EXPECT_EQ(shownNames(), (QStringList{"a", "c", "b"})) << "the stored order reads the same";
}

} // namespace
} // namespace tavrio::test
