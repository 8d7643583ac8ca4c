#include "app/service/task/task_service_impl.h"
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/task/todo/todo_list_popup.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/task/tree/task_node_list_page.h"
#include "ui_kit/tests/gallery.h"

#include <QTest>

namespace tavrio::test::doors {

namespace {

// A write another writer makes while a popup shows, as the MCP server's tools
// make it: through the space's task service.
struct OutsideWrite
{
    const char *name;
    // Which popup: the status bar's 待办任务, or a task row's 任务项.
    bool itemsPopup;
    std::function<void(AppDoorsTest &, const QString &space, const QString &task)> write;
    // Read in the open popup afterwards, and what no longer reads there.
    QString shows;
    QString gone;
};

void PrintTo(const OutsideWrite &w, std::ostream *out)
{
    *out << w.name;
}

TaskService &tasks(const QString &space)
{
    return TaskServiceImpl::getInstance(space);
}

const QString kTask = QStringLiteral("周报任务");
const QString kItem = QStringLiteral("收集数据");

const std::vector<OutsideWrite> &outsideWrites()
{
    static const std::vector<OutsideWrite> writes{
        {"todo_task_renamed", false,
         [](AppDoorsTest &, const QString &space, const QString &task) {
             auto stored = base::test::wait(tasks(space).queryTask(task));
             ASSERT_TRUE(stored);
             stored->name = QStringLiteral("月报任务");
             base::test::wait(tasks(space).updateTask(*stored));
         },
         QStringLiteral("月报任务"), kTask},
        {"todo_task_created", false,
         [](AppDoorsTest &, const QString &space, const QString &) {
             cloud_client::ZoltTask task;
             task.name = QStringLiteral("新来的任务");
             task.isCompleted = false;
             base::test::wait(tasks(space).createTask(task));
         },
         QStringLiteral("新来的任务"), {}},
        {"todo_task_deleted", false,
         [](AppDoorsTest &, const QString &space, const QString &task) {
             base::test::wait(tasks(space).deleteTask({task}));
         },
         TodoListContent::kEmpty, kTask},
        {"items_item_renamed", true,
         [](AppDoorsTest &, const QString &space, const QString &task) {
             auto items = base::test::wait(tasks(space).queryTaskNodeListByTaskId(task));
             ASSERT_EQ(items.size(), 1);
             items[0].name = QStringLiteral("整理数据");
             base::test::wait(tasks(space).updateTaskNode(items[0]));
         },
         QStringLiteral("整理数据"), kItem},
        {"items_item_created", true,
         [](AppDoorsTest &, const QString &space, const QString &task) {
             cloud_client::ZoltTaskNode node;
             node.taskId = task;
             node.name = QStringLiteral("写总结");
             node.isCompleted = false;
             base::test::wait(tasks(space).createTaskNode(node));
         },
         QStringLiteral("写总结"), {}},
        {"items_item_deleted", true,
         [](AppDoorsTest &, const QString &space, const QString &task) {
             auto items = base::test::wait(tasks(space).queryTaskNodeListByTaskId(task));
             ASSERT_EQ(items.size(), 1);
             base::test::wait(tasks(space).deleteTaskNodeList({items[0].uuid.toString()}));
         },
         {}, kItem},
    };
    return writes;
}

// Shown on top at its centre, not a widget of a row built before that is still on its way out.

class PopupsFollowWrites : public AppDoorsTest, public ::testing::WithParamInterface<OutsideWrite>
{
};

// The popup open, another writer changes what it lists: it shows the change
// without being opened again, and its field keeps the keys.
TEST_P(PopupsFollowWrites, TheOpenPopupShowsTheOutsideWrite)
{
    const OutsideWrite &w = GetParam();
    const QString task = addTask(kTask, QStringLiteral("工作"));
    addItem(task, kItem);
    openApp(QStringLiteral("/task"));
    QPointer<QWidget> popup;
    if (w.itemsPopup) {
        const auto shown = [&] {
            for (auto *page : root->findChildren<TaskNodeListPage *>())
                if (page->isVisible() && named(page, kItem, 0))
                    popup = page;
            return popup != nullptr;
        };
        // The row's 任务项 button shows while the pointer is over the row; a
        // late layout of the list may move the row under the first click.
        for (int attempt = 0; attempt < 3 && !popup; ++attempt) {
            QPointer<QWidget> button = hoverRowFor(root.get(), QStringLiteral("taskRowName"),
                                                   QStringLiteral("taskRowItems"));
            ASSERT_TRUE(button) << "the row showed no 任务项";
            click(button);
            waitUntil(shown, 3000);
        }
        ASSERT_TRUE(popup) << "no 任务项 popup opened";
    } else {
        click(named(root.get(), QStringLiteral("任务列表")));
        ASSERT_TRUE(waitUntil([&] {
            for (auto *content : root->findChildren<TodoListContent *>())
                if (content->isVisible() && named(content, kTask, 0))
                    popup = content;
            return popup != nullptr;
        }));
    }
    QPointer<QWidget> keys = QApplication::focusWidget();
    w.write(*this, spaceId, task);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(waitUntil([&] {
        return popup && (w.shows.isEmpty() || named(popup, w.shows, 0)) && (w.gone.isEmpty() || !named(popup, w.gone, 0));
    })) << "the open popup still reads what it read before the write";
    EXPECT_TRUE(popup && !isGone(popup.data())) << "the popup closed";
    EXPECT_EQ(QApplication::focusWidget(), keys.data()) << keyboardPlace();
    if (popup)
        EXPECT_TRUE(popup->window()->grab().save(
            ui_kit::test::galleryPath(QStringLiteral("popup_follows_") + QString::fromLatin1(w.name))));
    press(Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(Writes, PopupsFollowWrites, ::testing::ValuesIn(outsideWrites()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrio::test::doors
