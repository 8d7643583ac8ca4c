/*
 * Covers writing whole tasks: create, update, status, delete, copy, and the push and publish calls
 * beneath them. A successful write is expected to show up three times, as a stored row, as a push
 * to the bridge and as an update event, and the tests compare these with one another. Others check
 * the opposite, namely writes that must stay silent. Tag texts are followed further, into tag rows
 * and the relations that the tag list is read from.
 */
#include "app/tests/service/content/task/task_test_fixture.h"

#include "app/service/content/content_support.h"
#include "app/service/tag/tag_service_impl.h"
#include "base/testing/wait.h"
#include "local_store/src/services/local_tag_service.h"

using base::test::wait;

namespace tavrio::test {
namespace {

TEST_F(TaskServiceTest, CreateTaskStoresPushesAndAnnouncesOneUpdate)
{
    // The uuid exists as soon as the task is built, so the test can look the task up without an
    // answer from createTask.
    auto task = makeTask(QStringLiteral("写报告"));
    wait(service().createTask(task));
    settle();

    const auto stored = wait(service().queryTask(task.uuid.toString()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userId, 0);
    EXPECT_EQ(stored->createTime->ms(), clock.nowMs());

    const auto pushed = pushesOf(ZoltbakDataType::task);
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed[0].spaceId, spaceId);
    ASSERT_EQ(pushed[0].rows.size(), 1u);
    const base::Json &row = pushed[0].rows[0];
    EXPECT_EQ(row["uuid"], base::toStd(task.uuid.toString()));
    EXPECT_EQ(row["userId"], 0);
    EXPECT_EQ(row["name"], "写报告");
    // Compared after parsing, so the check does not depend on how the time is written in the JSON.
    EXPECT_EQ(cloud_client::ZoltTask::fromJson(row).createTime->ms(), stored->createTime->ms());

    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].changeType, DataChangeType::update);
    EXPECT_EQ(events[0].dataType, ZoltbakDataType::task);
    // The bus must announce exactly what was pushed, with the uuids taken from those rows.
    EXPECT_EQ(events[0].data, pushed[0].rows);
    EXPECT_EQ(events[0].dataUuids, QStringList{task.uuid.toString()});
}

// One form of the tags text with the results expected from it. names and relations are separate
// because the two sides treat blanks differently.
struct TagCase
{
    const char *label;
    std::optional<QString> tags;
    QStringList names;     // handed to the tag service, each made a tag
    QStringList relations; // as the relation builder names them
};

class TaskTagTest : public TaskServiceTest, public ::testing::WithParamInterface<TagCase>
{
};

TEST_P(TaskTagTest, SavedTasksGetTagRowsAndRelations)
{
    auto task = makeTask(QStringLiteral("t"), GetParam().tags);
    wait(service().createTask(task));
    settle();
    // The list is read from the relations, so it shows trimmed names in the order of the tags
    // text.
    EXPECT_EQ(wait(service().queryTaskTagList()), GetParam().relations);
    for (const QString &name : GetParam().names)
        EXPECT_TRUE(wait(local_store::LocalTagService::getInstance(databasePath()).getTagByName(name))) << name.toStdString();
    if (GetParam().names.isEmpty()) {
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag")), 0);
        EXPECT_TRUE(pushesOf(ZoltbakDataType::tag).isEmpty());
    } else {
        // A lower bound only: at least one push per name is required, and further tag pushes are
        // tolerated.
        EXPECT_GE(pushesOf(ZoltbakDataType::tag).size(), GetParam().names.size());
    }
    // Tags travel only as tag rows: the bus sees the one task update.
    EXPECT_EQ(events.size(), 1);
}

// Missing and empty texts give no tags. In " a , b,, 学习 " the parts are trimmed and the empty one
// between the two commas is dropped, which leaves three names.
INSTANTIATE_TEST_SUITE_P(
    Tags, TaskTagTest,
    ::testing::Values(TagCase{"none", std::nullopt, {}, {}}, TagCase{"empty", QString(), {}, {}},
                      TagCase{"comma", QStringLiteral(" a , b,, 学习 "), {"a", "b", "学习"}, {"a", "b", "学习"}},
                      // The JSON form reaches the tag service untrimmed; relations use trimmed names.
                      TagCase{"json", QStringLiteral(R"(["x"," y"])"), {"x", " y"}, {"x", "y"}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(TaskServiceTest, UpdateKeepsRelationsInStepWithTheTagsText)
{
    auto task = makeTask(QStringLiteral("t"), QStringLiteral("a"));
    wait(service().createTask(task));
    clock.advanceMs(1000);
    // Extends the text from one tag to two; the list must then show both, with a named once.
    task.tags = QStringLiteral("a,b");
    wait(service().updateTask(task));
    settle();
    EXPECT_EQ(wait(service().queryTaskTagList()), (QStringList{"a", "b"}));
    const auto rows = onlyUpdateRows(ZoltbakDataType::task);
    ASSERT_EQ(rows.size(), 2u);
    // The clock moved 1 s after the create, so this tells a fresh update time from the old one.
    EXPECT_EQ(cloud_client::ZoltTask::fromJson(rows[1]).updateTime->ms(), clock.nowMs());
    EXPECT_EQ(pushesOf(ZoltbakDataType::task).size(), 2);
}

TEST_F(TaskServiceTest, StatusSetsTheCompletionDateOnlyWhenMissing)
{
    auto task = makeTask(QStringLiteral("t"));
    wait(service().createTask(task));
    clock.advanceMs(5000);
    // No completion date is set yet, so the call fills in the current time, even though the task
    // is not marked as completed.
    wait(service().updateTaskStatus(task));
    auto stored = wait(service().queryTask(task.uuid.toString()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->completeDate->ms(), clock.nowMs());
    EXPECT_FALSE(stored->isCompleted);

    const qint64 firstDone = clock.nowMs();
    clock.advanceMs(5000);
    // Works on the stored task, which already has a completion date 5 s old.
    stored->isCompleted = true;
    wait(service().updateTaskStatus(*stored));
    settle();
    stored = wait(service().queryTask(task.uuid.toString()));
    // The existing date wins over the current time, while the update time below does move on.
    EXPECT_EQ(stored->completeDate->ms(), firstDone);
    EXPECT_TRUE(stored->isCompleted);
    const auto rows = onlyUpdateRows(ZoltbakDataType::task);
    // One create and two status changes; index 2 is the latest.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(cloud_client::ZoltTask::fromJson(rows[2]).completeDate->ms(), firstDone);
    EXPECT_EQ(cloud_client::ZoltTask::fromJson(rows[2]).updateTime->ms(), clock.nowMs());
}

TEST_F(TaskServiceTest, DeleteTaskPushesTheStampedLiveTasksAndLeavesItemsLive)
{
    // Expected below in both deleteBy and updateBy of the pushed row.
    content::setSignedInUserIdForTesting(std::optional<QString>(QStringLiteral("42")));
    auto task = makeTask(QStringLiteral("t"));
    wait(service().createTask(task));
    wait(service().createTaskNode(makeNode(task.uuid.toString(), QStringLiteral("item"))));
    settle();
    pushes.clear();
    events.clear();
    clock.advanceMs(1000);

    // The unknown uuid must not add a row to the push or make the call fail.
    wait(service().deleteTask({task.uuid.toString(), QStringLiteral("missing")}));
    settle();
    EXPECT_FALSE(wait(service().queryTask(task.uuid.toString())));
    // Deleting a task does not cascade: its item stays listed and no item push goes out.
    EXPECT_EQ(wait(service().queryTaskNodeListByTaskId(task.uuid.toString())).size(), 1);
    EXPECT_TRUE(pushesOf(ZoltbakDataType::taskNode).isEmpty());

    const auto pushed = pushesOf(ZoltbakDataType::task);
    ASSERT_EQ(pushed.size(), 1);
    ASSERT_EQ(pushed[0].rows.size(), 1u);
    const auto row = cloud_client::ZoltTask::fromJson(pushed[0].rows[0]);
    EXPECT_TRUE(row.deleted);
    // The pushed row keeps its other fields next to the delete stamps, so a receiver gets the
    // complete task.
    EXPECT_EQ(row.name, QStringLiteral("t"));
    EXPECT_EQ(row.deleteBy, QStringLiteral("42"));
    EXPECT_EQ(row.updateBy, QStringLiteral("42"));
    EXPECT_EQ(row.deleteTime->ms(), clock.nowMs());
    EXPECT_EQ(row.updateTime->ms(), clock.nowMs());
    EXPECT_EQ(onlyUpdateRows(ZoltbakDataType::task), pushed[0].rows);
}

TEST_F(TaskServiceTest, DeleteTaskWithoutLiveTasksStillDeletesButPushesNothing)
{
    auto task = makeTask(QStringLiteral("t"));
    wait(service().createTask(task));
    // The first delete leaves the task without a live row; the second one below is the case under
    // test.
    wait(service().deleteTask({task.uuid.toString()}));
    settle();
    pushes.clear();
    events.clear();
    // Separates the two deletes by 7 s, so the stored delete time tells which of them wrote it.
    clock.advanceMs(7000);

    wait(service().deleteTask({task.uuid.toString()}));
    wait(service().deleteTask({}));
    settle();
    // The repository wrote its own delete time again.
    EXPECT_EQ(scalar(QString(QStringLiteral("SELECT deleteTime FROM zolt_task WHERE uuid = '") + task.uuid.toString()
                             + QStringLiteral("'"))),
              clock.nowMs());
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(TaskServiceTest, CopyTaskStaysOnThisDevice)
{
    auto task = makeTask(QStringLiteral("t"));
    wait(service().createTask(task));
    settle();
    pushes.clear();
    events.clear();

    // The copy gets its own uuid and the same name, and is neither pushed nor announced. An
    // unknown uuid must add no task, so the list ends at two.
    wait(service().copyTask(task.uuid.toString()));
    wait(service().copyTask(QStringLiteral("missing")));
    settle();
    const auto tasks = wait(service().queryTaskList(QString(), {}, QString()));
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_EQ(tasks[0].name, tasks[1].name);
    EXPECT_NE(tasks[0].uuid, tasks[1].uuid);
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(TaskServiceTest, PushWithAChangeTypeAlsoPublishesIt)
{
    // The tag cascade hands stored-row maps with a change type.
    std::vector<base::Json> rows{base::Json{{"uuid", "a"}, {"tags", "x"}}, base::Json{{"uuid", "b"}}};
    wait(service().sendToZoltbak(ZoltbakDataType::task, rows, DataChangeType::update));
    // Checked without settling first: once sendToZoltbak has been awaited, its push must already
    // have reached the bridge.
    ASSERT_EQ(pushesOf(ZoltbakDataType::task).size(), 1);
    EXPECT_EQ(pushesOf(ZoltbakDataType::task)[0].rows, rows);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].changeType, DataChangeType::update);
    EXPECT_EQ(events[0].dataUuids, (QStringList{"a", "b"}));

    // Without a change type the rows are pushed but not published, so the event count stays at 1.
    wait(service().sendToZoltbak(ZoltbakDataType::taskNode, rows));
    // Empty row lists must produce neither a push nor an event, whichever of the two calls gets
    // them.
    wait(service().sendToZoltbak(ZoltbakDataType::taskNode, {}));
    service().onUpdateRows(ZoltbakDataType::taskNode, {});
    settle();
    EXPECT_EQ(pushesOf(ZoltbakDataType::taskNode).size(), 1);
    EXPECT_EQ(events.size(), 1);
}

TEST_F(TaskServiceTest, ForSpaceGivesTheInstanceOfThatSpace)
{
    EXPECT_EQ(&TaskService::forSpace(spaceId), &service());
    // Compares addresses: asking twice for one space must give the same object, since the merge
    // lock is reached through the instance.
    EXPECT_EQ(&TaskServiceImpl::getInstance(QStringLiteral("other")), &TaskServiceImpl::getInstance(QStringLiteral("other")));
    EXPECT_NE(&TaskServiceImpl::getInstance(QStringLiteral("other")), &service());
}

} // namespace
} // namespace tavrio::test
