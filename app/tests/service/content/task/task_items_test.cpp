/*
 * Drives the task service through item and note writes and compares what it stored, pushed and
 * announced. After a write the tests let the service settle, then read rows back through queries
 * or raw SQL, take the recorded bridge pushes and collect the rows carried by bus events. The
 * clock is pinned and moves just through advanceMs, so timestamps are compared exactly instead of
 * within a tolerance. Where setup writes would blur the result, pushes and events are cleared
 * before the step under test.
 */
#include "app/tests/service/content/task/task_test_fixture.h"

#include "app/service/content/content_support.h"
#include "base/testing/wait.h"
#include "local_store/src/services/local_zolt_task_service.h"

using base::test::wait;

namespace tavrio::test {
namespace {

using Node = cloud_client::ZoltTaskNode;

TEST_F(TaskServiceTest, ItemWritesPushTheFilledItem)
{
    wait(service().createTaskNode(makeNode(QStringLiteral("t"), QStringLiteral("item"))));
    clock.advanceMs(1000);
    // value(0) answers a default-built node for an empty list, so a lost create shows up in the
    // size check below rather than as an out-of-range access.
    auto node = wait(service().queryTaskNodeListByTaskId(QStringLiteral("t"))).value(0);
    node.name = QStringLiteral("renamed");
    wait(service().updateTaskNode(node));
    clock.advanceMs(1000);
    // The status update gets neither a completion state nor a completion date; the checks expect
    // it to fill in true and the current time.
    node.isCompleted = std::nullopt;
    wait(service().updateTaskNodeStatus(node));
    settle();

    const auto stored = wait(service().queryTaskNodeListByTaskId(QStringLiteral("t")));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].name, QStringLiteral("renamed"));
    EXPECT_EQ(stored[0].isCompleted, true);

    const auto rows = onlyUpdateRows(ZoltbakDataType::taskNode);
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(pushesOf(ZoltbakDataType::taskNode).size(), 3);
    // Rows follow the event order: 0 is the create, 1 the rename, 2 the status change.
    const auto last = Node::fromJson(rows[2]);
    EXPECT_EQ(last.isCompleted, true);
    EXPECT_EQ(last.completeDate->ms(), clock.nowMs());
    EXPECT_EQ(last.updateTime->ms(), stored[0].updateTime->ms());
    EXPECT_EQ(last.createTime->ms(), stored[0].createTime->ms());
    // Pushes are started, not awaited, so they may reach the bridge in any order.
    int matching = 0;
    // Compares whole row vectors, so a push matches if it holds exactly the last announced row and
    // nothing else. A count of 1 also rules out the same state being sent twice.
    for (const auto &push : pushesOf(ZoltbakDataType::taskNode))
        matching += push.rows == std::vector<base::Json>{rows[2]} ? 1 : 0;
    EXPECT_EQ(matching, 1);
}

TEST_F(TaskServiceTest, DeletedItemsArePushedWholeBeyondTheListCapAndByUpperCaseUuids)
{
    // This id must come back as deleteBy in the pushed rows.
    content::setSignedInUserIdForTesting(std::optional<QString>(QStringLiteral("7")));
    // 600 items seeded as received rows: nothing pushed for them.
    QList<Node> seeded;
    for (int i = 0; i < 600; ++i) {
        Node n = makeNode(QStringLiteral("t"), QString(QStringLiteral("item ") + QString::number(i)));
        // Spreads the creation times one second apart: item 0 lies 600 s before now, item 599 one
        // second before. Item 0 is therefore the oldest seeded item and falls outside the 500 that
        // the list query answers.
        n.createTime = base::DateTime::fromMs(clock.nowMs() - 600000 + i * 1000);
        seeded << n;
    }
    // Writes straight to the local store and so bypasses the service, which would push and
    // announce the rows.
    wait(local_store::LocalZoltTaskService::getInstance(databasePath()).batchInsertTaskNodes(seeded));
    const QString upper = QStringLiteral("ABCDEF00-1111-4222-8333-444455556666");
    // Raw SQL keeps the uuid in upper case; read back through Node it comes out in lower case, as
    // the second pushed row shows.
    exec(QString(QStringLiteral("INSERT INTO zolt_task_node (uuid, userId, taskId, name, deleted, isCompleted, createTime) VALUES ('")
                 + upper + QStringLiteral("', 0, 't', 'upper', 0, 0, 0)")));
    const QString oldest = seeded[0].uuid.toString();
    const auto listed = wait(service().queryTaskNodeList(QString(), QString()));
    ASSERT_EQ(listed.size(), 500);
    for (const auto &n : listed)
        ASSERT_NE(n.uuid.toString(), oldest);
    clock.advanceMs(1000);

    // Four ids must yield two rows: the repeated one counts once and the unknown one is skipped.
    // The remaining rows keep the order of the request.
    wait(service().deleteTaskNodeList({oldest, upper, QStringLiteral("no-such-item"), oldest}));
    settleForPushes(1);

    const auto pushed = pushesOf(ZoltbakDataType::taskNode);
    ASSERT_EQ(pushed.size(), 1);
    ASSERT_EQ(pushed[0].rows.size(), 2u);
    const auto first = Node::fromJson(pushed[0].rows[0]);
    EXPECT_EQ(first.uuid.toString(), oldest);
    EXPECT_EQ(first.name, QStringLiteral("item 0"));
    EXPECT_EQ(first.taskId, QStringLiteral("t"));
    EXPECT_TRUE(first.deleted);
    EXPECT_EQ(first.deleteBy, QStringLiteral("7"));
    EXPECT_EQ(first.deleteTime->ms(), clock.nowMs());
    const auto second = Node::fromJson(pushed[0].rows[1]);
    EXPECT_EQ(second.name, QStringLiteral("upper"));
    EXPECT_EQ(second.uuid.toString(), upper.toLower());
    EXPECT_TRUE(second.deleted);
    // The event carries the same rows in the same order as the push.
    EXPECT_EQ(onlyUpdateRows(ZoltbakDataType::taskNode), pushed[0].rows);

    // Deleting marks rows instead of removing them, and 2 of the 601 stored rows are touched.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_task_node WHERE deleted = 1")), 2);
    EXPECT_EQ(scalar(QString(QStringLiteral("SELECT deleted FROM zolt_task_node WHERE uuid = '") + upper + QStringLiteral("'"))), 1);
}

TEST_F(TaskServiceTest, DeletingNoItemsPushesNothing)
{
    // An empty request and one that matches no row must both end without a push or an event.
    wait(service().deleteTaskNodeList({}));
    wait(service().deleteTaskNodeList({QStringLiteral("no-such-item")}));
    settle();
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(TaskServiceTest, ItemNotesArePushedAsTheirLogEntry)
{
    // A note needs an existing item: for an unknown id the answer is empty and nothing is
    // announced.
    EXPECT_FALSE(wait(service().createTaskNodeNote(QStringLiteral("no-such-item"), QStringLiteral("x"))));
    settle();
    EXPECT_TRUE(events.isEmpty());

    auto node = makeNode(QStringLiteral("t"), QStringLiteral("item"));
    wait(service().createTaskNode(node));
    settle();
    // Drops the traffic of creating the item, so what follows comes from the note calls alone.
    events.clear();
    pushes.clear();

    const auto created = wait(service().createTaskNodeNote(node.uuid.toString(), QStringLiteral("第一版")));
    ASSERT_TRUE(created);
    clock.advanceMs(1000);
    const auto updated = wait(service().updateTaskNodeNote(node.uuid.toString(), QStringLiteral("第二版")));
    ASSERT_TRUE(updated);
    settle();
    // Updating edits the existing note, so its uuid must not change.
    EXPECT_EQ(updated->uuid, created->uuid);
    EXPECT_EQ(wait(service().queryTaskNodeNote(node.uuid.toString()))->content, QStringLiteral("第二版"));

    const auto rows = onlyUpdateRows(ZoltbakDataType::taskNodeNote);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(pushesOf(ZoltbakDataType::taskNodeNote).size(), 2);
    const auto entry = cloud_client::ZoltTaskNodeNoteRecord::fromJson(rows[1]);
    EXPECT_EQ(entry.content, QStringLiteral("第二版"));
    EXPECT_EQ(entry.type, QStringLiteral("content"));
    EXPECT_EQ(entry.taskNodeId, node.uuid.toString());
}

} // namespace
} // namespace tavrio::test
