/*
 * Checks that an open detail page follows changes stored behind its back. A task with one item is
 * created on A and synced to B, the page is opened on B, and then the task and its items are
 * changed step by step through the task service of A or B. After each change the test waits until
 * the page or its controllers show the new value, without ever asking for a refresh. The four
 * parameter cases pair the desktop or phone page with a writer on either device.
 */
#include "app/service/task/task_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/view/desktop/note/two_homes_fixture.h"
#include "app/view/desktop/task/detail/info/task_info_controller.h"
#include "app/view/desktop/task/detail/info/task_info_page.h"
#include "app/view/desktop/task/detail/page/task_detail_controller.h"
#include "app/view/desktop/task/detail/page/task_detail_page.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "app/view/mobile/task/detail/mobile_task_detail_page.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QVBoxLayout>

namespace tavrio::test {
namespace {

using base::test::wait;

// The page B shows the task on, and who writes the task meanwhile.
enum class Shown { desktop, phone };
enum class Writer { otherDevice, here };

// One run of the test: which page is built on B and which side's service does the writing.
struct FollowCase
{
    Shown shown;
    Writer writer;
};

class TaskDetailFollowTest : public TwoHomesTest, public ::testing::WithParamInterface<FollowCase>
{
protected:
    void TearDown() override
    {
        TwoHomesTest::TearDown();
        TerminalController::resetForTesting();
    }
    TaskServiceImpl &tasksOf(const QString &space) { return TaskServiceImpl::getInstance(space); }

    // The stored task on `space` changed by `change`, through the service as the task
    // list, the AI tools and the MCP server write it; on A it then reaches B by sync.
    void write(const QString &id, const std::function<void(cloud_client::ZoltTask &)> &change)
    {
        // For a writer on B the page's own database is written directly, so no sync is needed
        // before the page can react.
        const QString space = GetParam().writer == Writer::otherDevice ? a : b;
        // The result is dereferenced at once, so the task must already be stored in the chosen
        // space. On B that holds because the test waits for the first sync before it opens the
        // page.
        auto task = *wait(tasksOf(space).queryTask(id));
        change(task);
        wait(tasksOf(space).updateTask(task));
        if (space == a) {
            const auto sent = task.toJson();
            // Only the name, description and completed flag are compared, the fields the changes
            // below rely on; completeDate is not waited for. A failed assertion here leaves this
            // helper only, and the caller goes on to its own check.
            ASSERT_TRUE(syncUntil(a, b, [&] {
                const auto there = wait(tasksOf(b).queryTask(id));
                return there && there->name == task.name && there->description == task.description
                       && there->isCompleted == task.isCompleted;
            })) << sent.dump();
        }
    }
};

// A task open on B is renamed, described anew and completed, and its items renamed, added
// and deleted, on A or by another writer on B: B's page, on the desktop and on the phone,
// shows each change as it is stored, as it shows a delete.
TEST_P(TaskDetailFollowTest, AnOpenTaskShowsEveryWriteOfIt)
{
    cloud_client::ZoltTask task;
    task.name = QStringLiteral("发布计划");
    task.description = QStringLiteral("旧的说明");
    wait(tasksOf(a).createTask(task));
    const QString id = task.uuid.toString();
    cloud_client::ZoltTaskNode item;
    item.taskId = id;
    item.name = QStringLiteral("写说明");
    wait(tasksOf(a).createTaskNode(item));
    const QString itemId = item.uuid.toString();
    // Both the task and its item must have reached B before the page opens, so that later waits
    // measure the page and not the first sync.
    ASSERT_TRUE(syncUntil(a, b, [&] {
        return wait(tasksOf(b).queryTask(id)).has_value() && !wait(tasksOf(b).queryTaskNodeListByTaskId(id)).isEmpty();
    }));

    // The current space is switched before the controller is made, so that the page works on B's
    // data.
    wait(SpaceConfigService::instance().updateCurrentSpace(b));
    const bool phone = GetParam().shown == Shown::phone;
    openWindow();
    window->resize(phone ? 390 : 1280, phone ? 844 : 860);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *controller = new TaskDetailController(id);
    TaskDetailPage *desktop = nullptr;
    MobileTaskDetailPage *mobile = nullptr;
    if (phone)
        layout->addWidget(mobile = new MobileTaskDetailPage(controller, window.get()));
    else
        layout->addWidget(desktop = new TaskDetailPage(controller, window.get()));
    showWindow();
    // Only one of the two page pointers is set, so the text is read through the one that phone
    // selects, and anew at each poll.
    const auto shownName = [&] {
        return phone ? mobile->appBarTitle()->text() : desktop->taskInfoPage()->titleText()->text();
    };
    const auto info = [&] { return controller->panes.taskInfoController; };
    // The old name has to be on screen first; otherwise a page that simply loaded late would pass
    // for one that follows the rename.
    ASSERT_TRUE(waitUntil([&] { return shownName() == QStringLiteral("发布计划"); }));

    write(id, [](cloud_client::ZoltTask &t) { t.name = QStringLiteral("发布计划（第二版）"); });
    EXPECT_TRUE(waitUntil([&] { return shownName() == QStringLiteral("发布计划（第二版）"); }))
        << shownName().toStdString();
    // The description is checked on the information controller, not on a widget, so the same check
    // serves both pages.
    write(id, [](cloud_client::ZoltTask &t) { t.description = QStringLiteral("新的说明"); });
    EXPECT_TRUE(waitUntil([&] { return info()->description() == QStringLiteral("新的说明"); }))
        << info()->description().toStdString();
    write(id, [](cloud_client::ZoltTask &t) {
        t.isCompleted = true;
        t.completeDate = base::DateTime::now();
    });
    EXPECT_TRUE(waitUntil([&] { return info()->task && info()->task->isCompleted == true; }));
    if (phone)
        EXPECT_TRUE(waitUntil([&] { return mobile->subtitleText().contains(QStringLiteral("已完成")); }))
            << mobile->subtitleText().toStdString();
    EXPECT_FALSE(controller->isTaskDeleted());

    // The items: one renamed, one added, then the first deleted.
    TaskNodeListController *tree = controller->panes.taskNodeListController;
    // An item that is not in the tree, or has no name, gives an empty string, so the waits can
    // poll while the tree is being reloaded.
    const auto itemName = [&](const QString &uuid) {
        const auto node = tree->findNode(uuid);
        return node ? node->taskNode->name.value_or(QString()) : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return itemName(itemId) == QStringLiteral("写说明"); }));
    const QString space = GetParam().writer == Writer::otherDevice ? a : b;
    // Does nothing when B is the writer. When A writes, it syncs until the given condition holds
    // in B's store, so a failure afterwards lies between B's store and its page.
    const auto reachB = [&](const std::function<bool()> &there) {
        if (space == a)
            ASSERT_TRUE(syncUntil(a, b, there));
    };
    // The task has exactly one item at this point, which makes first() the item created at the
    // start, here and in the sync condition below.
    auto renamed = wait(tasksOf(space).queryTaskNodeListByTaskId(id)).first();
    renamed.name = QStringLiteral("写发布说明");
    wait(tasksOf(space).updateTaskNode(renamed));
    reachB([&] { return wait(tasksOf(b).queryTaskNodeListByTaskId(id)).first().name == renamed.name; });
    EXPECT_TRUE(waitUntil([&] { return itemName(itemId) == QStringLiteral("写发布说明"); }))
        << itemName(itemId).toStdString();
    cloud_client::ZoltTaskNode added;
    added.taskId = id;
    added.name = QStringLiteral("发公告");
    wait(tasksOf(space).createTaskNode(added));
    // The count tells when the sync is done: 2 once the added item has arrived, then 1 after the
    // first item is deleted.
    reachB([&] { return wait(tasksOf(b).queryTaskNodeListByTaskId(id)).size() == 2; });
    EXPECT_TRUE(waitUntil([&] { return itemName(added.uuid.toString()) == QStringLiteral("发公告"); }));
    wait(tasksOf(space).deleteTaskNodeList({itemId}));
    reachB([&] { return wait(tasksOf(b).queryTaskNodeListByTaskId(id)).size() == 1; });
    // Checks the right row went: the deleted id is gone and a single root, the added item, is
    // left.
    EXPECT_TRUE(waitUntil([&] { return !tree->findNode(itemId) && tree->rootNodes.size() == 1; }));
    // Detached work has to end before the picture is taken and the fixture is torn down.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    if (GetParam().writer == Writer::otherDevice)
        savePicture(*window, QStringLiteral("task_detail_follows_%1").arg(phone ? "phone" : "desktop"));
}

// The name function gives each case a readable suffix, for example phone with a writer on B
// becomes "phone_here".
INSTANTIATE_TEST_SUITE_P(Pages, TaskDetailFollowTest,
                         ::testing::Values(FollowCase{Shown::desktop, Writer::otherDevice},
                                           FollowCase{Shown::desktop, Writer::here},
                                           FollowCase{Shown::phone, Writer::otherDevice},
                                           FollowCase{Shown::phone, Writer::here}),
                         [](const auto &info) {
    return std::string(info.param.shown == Shown::phone ? "phone" : "desktop")
           + (info.param.writer == Writer::here ? "_here" : "_other_device");
});

} // namespace
} // namespace tavrio::test
