/*
 * Sends reordered item lists to updateTaskNodeList and checks that unchanged items stay untouched
 * while the changed ones go out together. Items are built from one-letter names, and layout turns
 * rows into a short sorted text, so a whole tree is compared as one string. Raw SQL covers what
 * the queries do not show, such as the update time of an unchanged item and the number of a
 * deleted one.
 */
#include "app/tests/service/content/task/task_test_fixture.h"

#include "base/testing/wait.h"

using base::test::wait;

namespace tavrio::test {
namespace {

using Node = cloud_client::ZoltTaskNode;

// Pushed rows are read back with a strict uuid check: "a" stands for a real uuid.
QString idOf(const QString &name)
{
    // "a" becomes aaaaaaaa-0000-4000-8000-aaaaaaaaaaaa. An empty name stays empty, because as a
    // parent it means the top level and must not turn into a uuid.
    return name.isEmpty()
               ? name
               : QString(name.left(1).repeated(8) + QStringLiteral("-0000-4000-8000-") + name.right(1).repeated(12));
}

Node item(const char *uuid, std::optional<QString> parent, std::optional<qint64> order)
{
    Node n;
    n.uuid = cloud_client::UuidValue(idOf(QString::fromLatin1(uuid)));
    if (parent)
        parent = idOf(*parent);
    n.taskId = QStringLiteral("t");
    n.name = QString::fromLatin1(uuid);
    n.puuid = std::move(parent);
    n.orderIndex = order;
    return n;
}

// Writes a row as item<parent:number. "b<a:0" is b under a with number 0, "-" stands for no
// parent, nothing after "<" for an empty one, and "?" for no number. Sorting makes the text
// independent of row order.
QString layout(const QList<Node> &rows)
{
    QStringList words;
    for (const auto &r : rows)
        words << QStringLiteral("%1<%2:%3")
                     .arg(r.uuid.toString().left(1), r.puuid ? r.puuid->left(1) : QStringLiteral("-"))
                     .arg(r.orderIndex ? QString::number(*r.orderIndex) : QStringLiteral("?"));
    words.sort();
    return words.join(u' ');
}

TEST_F(TaskServiceTest, RenumberingWritesOnlyChangedItemsInOnePushAndOneEvent)
{
    for (const auto &n : {item("a", std::nullopt, 0), item("b", std::nullopt, 1), item("c", std::nullopt, std::nullopt),
                          item("d", QString(), 3), item("e", std::nullopt, 4)})
        wait(service().createTaskNode(n));
    // Deleted while its number is 4; the request below tries to give it 9.
    wait(service().deleteTaskNodeList({idOf(QStringLiteral("e"))}));
    settle();
    pushes.clear();
    events.clear();
    const qint64 before = scalar(QStringLiteral("SELECT updateTime FROM zolt_task_node WHERE uuid LIKE 'aaaa%'"));
    clock.advanceMs(5000);

    // a and d keep their number and parent (an empty parent is the top level);
    // b moves under a; c gets its first number; a deleted item is not revived.
    wait(service().updateTaskNodeList({item("a", std::nullopt, 0), item("b", QStringLiteral("a"), 0),
                                       item("c", std::nullopt, 1), item("d", std::nullopt, 3),
                                       item("e", std::nullopt, 9)}));
    settleForPushes(1);

    // d still shows its empty parent although the request had none, so the two count as equal and
    // d was not rewritten.
    EXPECT_EQ(layout(wait(service().queryTaskNodeListByTaskId(QStringLiteral("t")))),
              QStringLiteral("a<-:0 b<a:0 c<-:1 d<:3"));
    // The clock has moved 5 s since, so any write to a would have changed this value.
    EXPECT_EQ(scalar(QStringLiteral("SELECT updateTime FROM zolt_task_node WHERE uuid LIKE 'aaaa%'")), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT orderIndex FROM zolt_task_node WHERE uuid LIKE 'eeee%'")), 4);
    const auto rows = onlyUpdateRows(ZoltbakDataType::taskNode);
    ASSERT_EQ(eventsOf(ZoltbakDataType::taskNode).size(), 1);
    ASSERT_EQ(pushesOf(ZoltbakDataType::taskNode).size(), 1);
    ASSERT_EQ(rows.size(), 2u);
    // Push and event must carry the same two rows in the same order.
    EXPECT_EQ(pushesOf(ZoltbakDataType::taskNode)[0].rows, rows);
    QList<Node> pushed{Node::fromJson(rows[0]), Node::fromJson(rows[1])};
    EXPECT_EQ(layout(pushed), QStringLiteral("b<a:0 c<-:1"));
    EXPECT_EQ(pushed[0].updateTime->ms(), clock.nowMs());
}

TEST_F(TaskServiceTest, RenumberingThatChangesNothingWritesAndAnnouncesNothing)
{
    wait(service().createTaskNode(item("a", std::nullopt, 0)));
    settle();
    pushes.clear();
    events.clear();
    // Same parent and number as stored, so there is nothing to write; the empty list after it must
    // be just as quiet.
    wait(service().updateTaskNodeList({item("a", std::nullopt, 0)}));
    wait(service().updateTaskNodeList({}));
    settle();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(pushes.isEmpty());
}

} // namespace
} // namespace tavrio::test
