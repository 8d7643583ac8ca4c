#include "app/service/task/task_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/view/desktop/note/two_homes_fixture.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/task/detail/page/task_deleted_notice.h"
#include "app/view/desktop/task/detail/page/task_detail_controller.h"
#include "app/view/desktop/task/detail/page/task_detail_page.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "app/widgets/app/toast.h"
#include "local_store/src/services/instance_map.h"
#include "ui_kit/utils/split_layout/split_layout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrio::test {
namespace {

using base::test::wait;

// Who deletes the task open on B's detail page.
enum class TaskDeleter { otherDevice, here };

class TaskDetailDeletedTest : public TwoHomesTest, public ::testing::WithParamInterface<TaskDeleter>
{
protected:
    void TearDown() override
    {
        TwoHomesTest::TearDown();
        TerminalController::resetForTesting();
    }
    TaskServiceImpl &tasksOf(const QString &space) { return TaskServiceImpl::getInstance(space); }
    std::optional<qint64> deletedFlag(const QString &space, const QString &id)
    {
        const auto rows = wait(local_store::queryRows(wait(SpaceUtil::getDatabasePath(space)),
                                                      QStringLiteral("SELECT deleted FROM zolt_task WHERE uuid = ?"),
                                                      {id}));
        return rows.isEmpty() ? std::nullopt : rows.first().optInt(QStringLiteral("deleted"));
    }
};

// The task B shows is deleted, on A or by a writer on B itself: B's page says so in place
// of its panes, with no control left to edit the task back; the delete stays on both.
TEST_P(TaskDetailDeletedTest, AnOpenTaskDeletedElsewhereSaysSoAndOffersNoEdit)
{
    cloud_client::ZoltTask task;
    task.name = QStringLiteral("发布计划");
    wait(tasksOf(a).createTask(task));
    const QString id = task.uuid.toString();
    cloud_client::ZoltTaskNode item;
    item.taskId = id;
    item.name = QStringLiteral("写说明");
    wait(tasksOf(a).createTaskNode(item));
    ASSERT_TRUE(syncUntil(a, b, [&] {
        return wait(tasksOf(b).queryTask(id)).has_value() && !wait(tasksOf(b).queryTaskNodeListByTaskId(id)).isEmpty();
    }));

    wait(SpaceConfigService::instance().updateCurrentSpace(b));
    openWindow();
    window->resize(1280, 860);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new TaskDetailPage(new TaskDetailController(id), window.get());
    layout->addWidget(page);
    showWindow();
    ASSERT_TRUE(waitUntil([&] { return page->controller()->task != nullptr; }));
    // Hidden or not by the page itself: the frame around them is built again as the name loads.
    EXPECT_FALSE(page->mainSplit()->isHidden());
    EXPECT_TRUE(page->deletedNotice()->isHidden());

    if (GetParam() == TaskDeleter::otherDevice) {
        wait(tasksOf(a).deleteTask({id}));
        ASSERT_TRUE(syncUntil(a, b, [&] { return !wait(tasksOf(b).queryTask(id)).has_value(); }));
    } else {
        // What the task list's 删除任务, the AI tools and the MCP server run.
        wait(tasksOf(b).deleteTask({id}));
    }
    ASSERT_TRUE(waitUntil([&] { return page->controller()->isTaskDeleted() && !page->deletedNotice()->isHidden(); }));
    EXPECT_TRUE(page->mainSplit()->isHidden());
    EXPECT_EQ(page->deletedNotice()->titleLabel()->text(), QStringLiteral("该任务已被删除"));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("该任务已被删除"));
    if (GetParam() == TaskDeleter::otherDevice)
        savePicture(*window, QStringLiteral("task_detail_deleted_elsewhere"));

    // A full round each way: nothing B holds brings the task back anywhere.
    for (const auto &[from, to] : {std::pair{b, a}, std::pair{a, b}}) {
        wait(ZoltbakServiceImpl::getInstance(from).uploadAllData(false));
        wait(ZoltbakServiceImpl::getInstance(to).downloadAllData());
    }
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    for (const QString &space : {a, b})
        EXPECT_EQ(deletedFlag(space, id), 1) << space.toStdString();
    EXPECT_FALSE(page->deletedNotice()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Deleters, TaskDetailDeletedTest,
                         ::testing::Values(TaskDeleter::otherDevice, TaskDeleter::here), [](const auto &info) {
                             return std::string(info.param == TaskDeleter::here ? "here" : "other_device");
                         });

} // namespace
} // namespace tavrio::test
