#include "app/tests/support/timed_wait.h"
#include "app/tests/view/mobile/ai/todo_spec/work_pages_fixture.h"
#include "app/view/mobile/ai/todo_detail/task_item_widget.h"
#include "app/view/mobile/ai/todo_detail/todo_add_task_dialog.h"
#include "app/view/mobile/ai/todo_detail/todo_detail_page.h"
#include "app/view/mobile/ai/todo_detail/todo_progress_bar.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "base/testing/wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace tavrio::test {
namespace {

const QString kRoute = QStringLiteral("/mobile/ai/todo-detail");

// Wraps the seed, opening a topic and reading the page's state for the tests below. The lookups
// return null or an empty string when something is not there, so they can be polled inside
// waitUntil.
class TodoDetailPageTest : public WorkPagesTest
{
protected:
    // Topic t1 in progress with five items, three of them done; i4 has content.
    void seedFive()
    {
        local->records.topic(QStringLiteral("t1"), QStringLiteral("周报"), QStringLiteral("in_progress"),
                             QStringLiteral("本周的工作"));
        const char *done = "completed";
        // Three of the items are done, which gives "3/5" and a bar value of 0.6. i5 is the pending
        // one, i4 the one with content, and the last argument sets their order from 0 to 4.
        local->records.item("i1", "t1", QStringLiteral("收集数据"), done, {}, 0);
        local->records.item("i2", "t1", QStringLiteral("整理表格"), done, {}, 1);
        local->records.item("i3", "t1", QStringLiteral("画图"), done, {}, 2);
        local->records.item("i4", "t1", QStringLiteral("写总结"), "in_progress",
                            QStringLiteral("## 本周\n\n- 完成登录页\n- 修复三个缺陷"), 3);
        local->records.item("i5", "t1", QStringLiteral("发给团队"), "pending", {}, 4);
    }

    // Returns the page after loading has ended, whether or not a topic was found, so the tests for
    // the missing state can use it as well. A null result is reported with EXPECT after the full
    // ten seconds, and callers have to check for it before going on.
    TodoDetailPage *openTopic(const QString &topicId, bool withProxy = true)
    {
        open(kRoute, extra(QStringLiteral("topicId"), topicId, withProxy));
        TodoDetailPage *p = pageAs<TodoDetailPage>();
        EXPECT_TRUE(p);
        EXPECT_TRUE(waitUntil([&] { return p && !p->controller()->isLoading(); }, 10'000));
        MobileShellFixture::settle();
        return p;
    }

    // Rows carry the item's id in their object name. The result is null when the page has no such
    // row. Fetch it again after a tap or a reload, as the row may have been replaced.
    mobile::TaskItemWidget *row(TodoDetailPage *p, const QString &itemId)
    {
        return p->findChild<mobile::TaskItemWidget *>(QStringLiteral("taskItem:") + itemId);
    }

    // A hidden label counts as no text, so a leftover figure that is not on screen cannot satisfy
    // a check.
    QString progressText(TodoDetailPage *p)
    {
        auto *t = p->findChild<MobileText *>(QStringLiteral("todoProgressText"));
        return t && t->isVisible() ? t->text() : QString();
    }

    // Looks in topic t1 only. An empty result means that the store no longer lists the item.
    QString storedStatus(const QString &itemId)
    {
        for (const auto &item : local->records.storedItems(QStringLiteral("t1")))
            if (item.id == itemId)
                return item.status;
        return {};
    }

    // Chooses an entry in the open status picker by its object name, for example
    // "status_completed". The ASSERT leaves this helper alone and not the calling test, so after a
    // failure the caller still runs its next line.
    void pickStatus(const QString &status)
    {
        QAbstractButton *choice = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
            for (QWidget *w : QApplication::allWidgets())
                if (w->objectName() == QStringLiteral("status_") + status && w->isVisible())
                    choice = qobject_cast<QAbstractButton *>(w);
            return choice != nullptr;
            },
            5'000));
        tap(choice);
    }
};

// The item status picker, the topic status menu, deleting an item and the
// add dialog, each read back from the agent's store, with the progress figure.
TEST_F(TodoDetailPageTest, StatusCycleAddAndDeleteReachTheAgentAndMoveTheProgress)
{
    seedFive();
    TodoDetailPage *p = openTopic(QStringLiteral("t1"));
    ASSERT_TRUE(p);
    EXPECT_EQ(progressText(p), QStringLiteral("3/5 已完成"));
    auto *bar = p->findChild<TodoProgressBar *>(QStringLiteral("todoProgressBar"));
    ASSERT_TRUE(bar);
    // Three of five items are done, 3 / 5 = 0.6. The bar has the tertiary colour as long as
    // something is open and turns primary when all is done, as checked after the delete below.
    EXPECT_DOUBLE_EQ(bar->value(), 0.6);
    EXPECT_EQ(bar->fillColour(), MobileKitStyle::current().tertiary);
    EXPECT_EQ(p->controller()->items().size(), 5);

    // The item's status icon asks for a status; the agent stores it as picked.
    tap(row(p, QStringLiteral("i5"))->statusIcon());
    pickStatus(QStringLiteral("completed"));
    ASSERT_TRUE(waitUntil([&] { return storedStatus(QStringLiteral("i5")) == QLatin1String("completed"); }));
    // i5 joins i1, i2 and i3, so four of five are done. The store was checked first, so a failure
    // here points at the page's reload.
    ASSERT_TRUE(waitUntil([&] { return progressText(p) == QStringLiteral("4/5 已完成"); }));

    // Picking the current status still sends it: the agent recalculates the topic.
    tap(row(p, QStringLiteral("i4"))->statusIcon());
    pickStatus(QStringLiteral("in_progress"));
    // The picked status equals the stored one, so no new value can be waited for. The end of this
    // step is seen by no dialog being open any more, which also clears the way for the next tap.
    ASSERT_TRUE(waitUntil([&] { return !openDialog() || !openDialog()->isVisible(); }, 5'000));

    // The topic's menu offers the other three statuses, in the table's order.
    QAbstractButton *statusMenu = button(TodoDetailPage::kStatusMenu, p);
    ASSERT_TRUE(statusMenu);
    tap(statusMenu);
    // Waits for the menu to be up before menuTexts() reads it. The topic is still in progress, so
    // that status is the one left out.
    ASSERT_TRUE(menuEntry(QStringLiteral("暂停")));
    EXPECT_EQ(menuTexts(), (QStringList{QStringLiteral("未开始"), QStringLiteral("暂停"), QStringLiteral("已完成")}));
    tap(menuEntry(QStringLiteral("暂停")));
    ASSERT_TRUE(waitUntil([&] { return local->records.storedTopic("t1")->status == QLatin1String("paused"); }));
    // The controller's own copy is updated after the store, so it gets its own wait before the
    // next step works on the page.
    ASSERT_TRUE(waitUntil([&] { return p->controller()->topic()->status == QLatin1String("paused"); }));

    // The close mark deletes at once; four of four done fills the bar in the primary colour.
    tap(row(p, QStringLiteral("i4"))->deleteButton());
    // i4 is the last item not done. Removing it leaves i1, i2, i3 and i5, all completed, hence
    // four of four.
    ASSERT_TRUE(waitUntil([&] { return local->records.storedItems("t1").size() == 4; }));
    ASSERT_TRUE(waitUntil([&] { return progressText(p) == QStringLiteral("4/4 已完成"); }));
    // Asks the page for the bar again instead of using the pointer from before the reloads.
    bar = p->findChild<TodoProgressBar *>(QStringLiteral("todoProgressBar"));
    EXPECT_EQ(bar->fillColour(), MobileKitStyle::current().primary);

    // A blank title keeps the dialog open; a real one is trimmed and stored.
    tap(p->addButton());
    DesktopDialogHost *dialog = openDialog();
    ASSERT_TRUE(dialog);
    // The fields are found by type: the single-line edit is the title, the multi-line one the
    // content.
    auto *title = dialog->findChild<QLineEdit *>();
    auto *content = dialog->findChild<QPlainTextEdit *>();
    ASSERT_TRUE(title && content);
    EXPECT_TRUE(waitUntil([&] { return title->hasFocus(); }, 2'000)) << "the title takes the focus";
    type(title, QStringLiteral("   "));
    tap(button(todo_add_task::kAdd, dialog));
    EXPECT_TRUE(dialog->isVisible()) << "a blank title adds nothing";
    title->clear();
    type(title, QStringLiteral("  复盘会议 "));
    // The leading space and the trailing line break must both be gone in the store: " - 准备议程\n" is
    // saved as "- 准备议程".
    content->setPlainText(QStringLiteral(" - 准备议程\n"));
    tap(button(todo_add_task::kAdd, dialog));
    ASSERT_TRUE(waitUntil([&] { return local->records.storedItems("t1").size() == 5; }));
    const auto items = local->records.storedItems("t1");
    // The new item is expected at the end of the store's list, behind the seeded ones.
    EXPECT_EQ(items.last().title, QStringLiteral("复盘会议"));
    EXPECT_EQ(items.last().content, QStringLiteral("- 准备议程"));
    ASSERT_TRUE(waitUntil([&] { return p->controller()->items().size() == 5 && !p->controller()->isLoading(); }));
    // The new item is not done, so the total grows to five while the done count stays at four.
    EXPECT_TRUE(waitUntil([&] { return progressText(p) == QStringLiteral("4/5 已完成"); }))
        << "the page loaded again after the add";
}

// Save writes the texts as typed; a refused save says so and keeps edit mode;
// cancel restores both fields.
TEST_F(TodoDetailPageTest, SaveWritesTheTextsAndARefusedSaveStaysInEditMode)
{
    seedFive();
    TodoDetailPage *p = openTopic(QStringLiteral("t1"));
    ASSERT_TRUE(p);
    tap(button(TodoDetailPage::kEdit, p));
    ASSERT_TRUE(p->controller()->isEditing());
    EXPECT_FALSE(p->addButton()->isVisible()) << "no add button while editing";
    ASSERT_TRUE(p->titleField());
    // The text is typed at the cursor, which stands behind the existing title: "周报" becomes
    // "周报（终稿）".
    type(p->titleField(), QStringLiteral("（终稿）"));
    p->descriptionField()->setPlainText(QString());
    tap(button(TodoDetailPage::kSave, p));
    // The end of edit mode marks a successful save, so the toast and the store can be read
    // directly afterwards.
    ASSERT_TRUE(waitUntil([&] { return !p->controller()->isEditing(); }));
    EXPECT_EQ(Toast::lastMessage(), TodoDetailPageController::kSaved);
    EXPECT_EQ(local->records.storedTopic("t1")->title, QStringLiteral("周报（终稿）"));
    EXPECT_EQ(local->records.storedTopic("t1")->description, QString()) << "an emptied description is saved empty";

    // Cancel puts the topic's texts back.
    tap(button(TodoDetailPage::kEdit, p));
    type(p->titleField(), QStringLiteral("xx"));
    // Drops the typed "xx". The title must fall back to the saved one, "周报（终稿）", and not to the
    // seeded "周报".
    tap(button(TodoDetailPage::kCancel, p));
    EXPECT_FALSE(p->controller()->isEditing());
    EXPECT_EQ(p->controller()->titleText(), QStringLiteral("周报（终稿）"));

    // The topic goes on the agent's side; the save is refused and the typed text stays.
    tap(button(TodoDetailPage::kEdit, p));
    type(p->titleField(), QStringLiteral("！"));
    // Deletes the topic through the proxy, past the page, while the page is in edit mode. The page
    // still holds its copy and only learns of the deletion when it tries to save.
    base::test::wait(local->proxy()->deleteTopic(QStringLiteral("t1")));
    tap(button(TodoDetailPage::kSave, p));
    // Edit mode is expected to stay on here, so its end cannot be waited for. The saving flag
    // drops when the attempt is over, whatever its outcome.
    ASSERT_TRUE(waitUntil([&] { return !p->controller()->isSaving(); }));
    EXPECT_EQ(Toast::lastMessage(), TodoDetailPageController::kSaveFailed);
    EXPECT_TRUE(p->controller()->isEditing());
    EXPECT_EQ(p->scaffold()->topBar()->titleText()->text(), TodoDetailPage::kEditTitle);
    ASSERT_TRUE(p->titleField());
    // The field keeps the "！" typed before the refused save, while the controller's topic, checked
    // next, still has the last saved title. What the user typed and what was stored stay apart.
    EXPECT_EQ(p->titleField()->text(), QStringLiteral("周报（终稿）！"));
    EXPECT_EQ(p->controller()->topic()->title, QStringLiteral("周报（终稿）")) << "the page's copy is not changed";
}

// An unknown id and an absent agent lead to the same missing state and hide the add button. They
// differ in the toast alone.
TEST_F(TodoDetailPageTest, AnUnknownTopicOrNoAgentShowsTheMissingState)
{
    seedFive();
    struct Case
    {
        const char *what;
        QString topic;
        bool withProxy;
        QString toast;
    };
    // t1 is in the store, so its failure comes from the missing proxy. That gives kLoadFailed,
    // while a topic the agent does not have gives kNotFound.
    for (const Case &c : {Case{"unknown topic", QStringLiteral("nope"), true, TodoDetailPageController::kNotFound},
                          Case{"no agent", QStringLiteral("t1"), false, TodoDetailPageController::kLoadFailed}}) {
        SCOPED_TRACE(c.what);
        TodoDetailPage *p = openTopic(c.topic, c.withProxy);
        ASSERT_TRUE(p);
        EXPECT_EQ(Toast::lastMessage(), c.toast);
        EXPECT_FALSE(p->controller()->topic());
        bool shown = false;
        for (QWidget *w : p->findChildren<QWidget *>())
            shown = shown || (w->isVisible() && w->accessibleName() == TodoDetailPageController::kNotFound);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(p->addButton()->isVisible());
        // Goes back to the start page, so the next case opens its detail page from there.
        open(QStringLiteral("/mobile"), {});
    }
}

// Deleting the topic asks first and closes the page only once the agent deleted it.
TEST_F(TodoDetailPageTest, DeletingTheTopicAsksAndThenLeavesThePage)
{
    seedFive();
    TodoDetailPage *p = openTopic(QStringLiteral("t1"));
    ASSERT_TRUE(p);
    tap(button(TodoDetailPage::kDelete, p));
    DesktopDialogHost *dialog = openDialog();
    ASSERT_TRUE(dialog);
    // The question must quote the topic's title, here "周报", so the whole label text is compared.
    bool asked = false;
    for (QLabel *l : dialog->findChildren<QLabel *>())
        asked = asked || l->text() == QStringLiteral("确定要删除「周报」及其所有子任务吗？");
    EXPECT_TRUE(asked);
    tap(button(QStringLiteral("取消"), dialog));
    EXPECT_EQ(local->records.storedTopic("t1")->deleted, 0);
    // Cancelling must leave the very same page in place, which is why the pointers are compared.
    EXPECT_EQ(pageAs<TodoDetailPage>(), p);

    tap(button(TodoDetailPage::kDelete, p));
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    tap(button(QStringLiteral("删除"), dialog));
    // storedTopic() also finds deleted records, so the flag can be read here. The page leaves
    // after that, so the route is waited for second.
    ASSERT_TRUE(waitUntil([&] { return local->records.storedTopic("t1")->deleted == 1; }));
    ASSERT_TRUE(waitUntil([&] { return shell->currentKey() == QStringLiteral("/mobile"); }));
    EXPECT_EQ(Toast::lastMessage(), TodoDetailPageController::kDeleted);
    EXPECT_TRUE(local->records.storedItems("t1").isEmpty()) << "its items went with it";
}

// An item with content shows a preview and opens to its Markdown; one without does not react.
TEST_F(TodoDetailPageTest, OnlyItemsWithContentOpenAndCloseOnATap)
{
    seedFive();
    TodoDetailPage *p = openTopic(QStringLiteral("t1"));
    ASSERT_TRUE(p);
    // i4 is the seeded item with content, so its closed row has a preview. Opening it swaps the
    // preview for the Markdown view.
    mobile::TaskItemWidget *i4 = row(p, QStringLiteral("i4"));
    ASSERT_TRUE(i4 && i4->preview());
    tap(i4);
    // The row is fetched again, since the pointer from before the tap may no longer be the one on
    // the page.
    i4 = row(p, QStringLiteral("i4"));
    ASSERT_TRUE(i4->isExpanded());
    EXPECT_FALSE(i4->preview());
    EXPECT_TRUE(i4->markdownView());
    tap(i4);
    EXPECT_FALSE(row(p, QStringLiteral("i4"))->isExpanded());
    // i1 was seeded without content, so the tap must leave it closed, and it has no preview
    // either.
    tap(row(p, QStringLiteral("i1")));
    EXPECT_FALSE(p->controller()->isExpanded(QStringLiteral("i1")));
    EXPECT_FALSE(row(p, QStringLiteral("i1"))->preview());
}

// Every control of the page is reached with Tab and named by what it shows.
TEST_F(TodoDetailPageTest, TabReachesEveryControlByItsName)
{
    seedFive();
    TodoDetailPage *p = openTopic(QStringLiteral("t1"));
    ASSERT_TRUE(p);
    // Keyboard focus belongs to the active window, so the window is activated before the first
    // control gets the focus.
    shell->window.activateWindow();
    button(TodoDetailPage::kStatusMenu, p)->setFocus(Qt::TabFocusReason);
    QStringList reached;
    // Forty Tab presses are the limit for getting round the page. Names may repeat, and the check
    // below asks whether a name was met, not in which order.
    for (int i = 0; i < 40; ++i) {
        if (QWidget *f = QApplication::focusWidget())
            reached << f->accessibleName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (const QString &name : {TodoDetailPage::kStatusMenu, TodoDetailPage::kDelete, TodoDetailPage::kEdit,
                                QStringLiteral("写总结"), mobile::TaskItemWidget::kDelete, TodoDetailPage::kAddTask})
        EXPECT_TRUE(reached.contains(name)) << name.toStdString() << " not in " << reached.join(u',').toStdString();
}

// Tests the static formatter directly. A FixedClock stands in for the current time, so the ages do
// not depend on when the test runs.
TEST(TodoDetailFormatTime, AgeReadsInWholeUnits)
{
    const QTimeZone zone("Asia/Shanghai");
    const QDateTime now(QDate(2025, 12, 12), QTime(10, 0), zone);
    // The clock takes microseconds, hence the milliseconds times 1000.
    base::FixedClock clock(now.toMSecsSinceEpoch() * 1000, zone);
    base::Clock::setCurrentForTesting(&clock);
    struct Case
    {
        qint64 agoSeconds;
        QString text;
    };
    const qint64 minute = 60, hour = 3600, day = 86400;
    // Units are cut off, not rounded: 23 h 59 min reads as 23 hours, and 6 days 23 h as 6 days.
    // From seven days on the date is shown without padding: 12 December minus 7 days is "12/5",
    // minus 40 days "11/2". A time 30 seconds in the future counts as just created.
    for (const Case &c : {Case{-30, QStringLiteral("刚刚创建")}, Case{0, QStringLiteral("刚刚创建")},
                          Case{59, QStringLiteral("刚刚创建")}, Case{minute, QStringLiteral("1分钟前")},
                          Case{59 * minute, QStringLiteral("59分钟前")}, Case{hour, QStringLiteral("1小时前")},
                          Case{23 * hour + 59 * minute, QStringLiteral("23小时前")}, Case{day, QStringLiteral("1天前")},
                          Case{6 * day + 23 * hour, QStringLiteral("6天前")}, Case{7 * day, QStringLiteral("12/5")},
                          Case{40 * day, QStringLiteral("11/2")}}) {
        SCOPED_TRACE(c.agoSeconds);
        EXPECT_EQ(TodoDetailPage::_formatTime(now.addSecs(-c.agoSeconds)), c.text);
    }
    // `clock` is a local variable, so the global pointer must be dropped before the function ends.
    // The loop uses EXPECT, which does not return, so this line is reached after a mismatch too.
    base::Clock::setCurrentForTesting(nullptr);
}

} // namespace
} // namespace tavrio::test
