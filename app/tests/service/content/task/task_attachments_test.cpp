/*
 * Runs the same storage and push checks over the three record kinds attached to a task node, then
 * checks two behaviours of issues alone. The kind structs turn differently named service calls and
 * text fields into one static interface, so each typed test is compiled and run once per kind. A
 * write goes through the service, settle() follows, and then both the queried row and the rows
 * carried by the update events are compared. The fixture gathers pushes and events in lists that
 * outlive a single call, so a test clears them after its setup and counts only what comes later.
 */
#include "app/tests/service/content/task/task_test_fixture.h"

#include "app/service/content/content_support.h"
#include "base/testing/wait.h"

using base::test::wait;

namespace tavrio::test {
namespace {

// Files, issues and links share one shape; each kind names its calls here.
struct FileKind
{
    using Record = cloud_client::ZoltTaskNodeFile;
    static constexpr ZoltbakDataType type = ZoltbakDataType::taskNodeFile;
    // Goes unescaped into a hand-built INSERT, so it has to be the exact table name that this
    // kind's rows are read from.
    static constexpr const char *table = "zolt_task_node_file";
    static void fill(Record &r, const QString &text) { r.fileName = text; }
    static QString text(const Record &r) { return r.fileName.value_or(QString()); }
    // The record is taken by value and moved on, so the caller's own copy keeps the values it had
    // before the call.
    static void create(TaskServiceImpl &s, Record r) { wait(s.createTaskFile(std::move(r))); }
    static void update(TaskServiceImpl &s, Record r) { wait(s.updateTaskFile(std::move(r))); }
    static void remove(TaskServiceImpl &s, QString uuid) { wait(s.deleteTaskFile(std::move(uuid))); }
    // Only the file query takes a second argument; fixing it here lets all three kinds be queried
    // with a node id alone.
    static QList<Record> query(TaskServiceImpl &s, QString node) { return wait(s.queryTaskFile(std::move(node), false)); }
};

struct IssueKind
{
    using Record = cloud_client::ZoltTaskNodeIssue;
    static constexpr ZoltbakDataType type = ZoltbakDataType::taskNodeIssue;
    static constexpr const char *table = "zolt_task_node_issue";
    static void fill(Record &r, const QString &text) { r.title = text; }
    static QString text(const Record &r) { return r.title.value_or(QString()); }
    static void create(TaskServiceImpl &s, Record r) { wait(s.createTaskIssue(std::move(r))); }
    static void update(TaskServiceImpl &s, Record r) { wait(s.updateTaskIssue(std::move(r))); }
    static void remove(TaskServiceImpl &s, QString uuid) { wait(s.deleteTaskIssue(std::move(uuid))); }
    static QList<Record> query(TaskServiceImpl &s, QString node) { return wait(s.queryTaskIssue(std::move(node))); }
};

struct LinkKind
{
    using Record = cloud_client::ZoltTaskNodeLink;
    static constexpr ZoltbakDataType type = ZoltbakDataType::taskNodeLink;
    static constexpr const char *table = "zolt_task_node_link";
    static void fill(Record &r, const QString &text) { r.title = text; }
    static QString text(const Record &r) { return r.title.value_or(QString()); }
    static void create(TaskServiceImpl &s, Record r) { wait(s.createTaskLink(std::move(r))); }
    static void update(TaskServiceImpl &s, Record r) { wait(s.updateTaskLink(std::move(r))); }
    static void remove(TaskServiceImpl &s, QString uuid) { wait(s.deleteTaskLink(std::move(uuid))); }
    static QList<Record> query(TaskServiceImpl &s, QString node) { return wait(s.queryTaskLink(std::move(node))); }
};

// The base is not a template, but the fixture itself is, so test bodies reach inherited members
// such as clock and settle() through this->.
template<typename Kind>
class TaskAttachmentTest : public TaskServiceTest
{
};

using Kinds = ::testing::Types<FileKind, IssueKind, LinkKind>;
TYPED_TEST_SUITE(TaskAttachmentTest, Kinds);

TYPED_TEST(TaskAttachmentTest, WritesPushTheStoredRow)
{
    using Record = typename TypeParam::Record;
    Record r;
    r.taskNodeId = QStringLiteral("n");
    TypeParam::fill(r, QStringLiteral("第一"));
    TypeParam::create(this->service(), r);
    // Separates the two writes by one second, so a create time and an update time cannot be
    // mistaken for each other.
    this->clock.advanceMs(1000);
    auto stored = TypeParam::query(this->service(), QStringLiteral("n"));
    ASSERT_EQ(stored.size(), 1);
    // The update starts from the row read back from the service, not from r, and changes just its
    // text.
    TypeParam::fill(stored[0], QStringLiteral("第二"));
    TypeParam::update(this->service(), stored[0]);
    this->settle();

    EXPECT_EQ(TypeParam::text(TypeParam::query(this->service(), QStringLiteral("n")).value(0)), QStringLiteral("第二"));
    const auto rows = this->onlyUpdateRows(TypeParam::type);
    // One row for the create and one for the update, in that order. ASSERT stops here on a
    // different count, since both are indexed below.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(this->pushesOf(TypeParam::type).size(), 2);
    const auto created = Record::fromJson(rows[0]);
    EXPECT_EQ(created.userId, 0);
    // The clock moved once after the create, so a create at 5000 ms is checked when the clock
    // reads 6000.
    EXPECT_EQ(created.createTime->ms(), this->clock.nowMs() - 1000);
    const auto updated = Record::fromJson(rows[1]);
    EXPECT_EQ(TypeParam::text(updated), QStringLiteral("第二"));
    EXPECT_EQ(updated.updateTime->ms(), this->clock.nowMs());
}

TYPED_TEST(TaskAttachmentTest, DeletionPushesTheWholeStampedRowFoundByItsUuid)
{
    using Record = typename TypeParam::Record;
    // Gives the deletions a known user, which must turn up in deleteBy and updateBy.
    content::setSignedInUserIdForTesting(std::optional<QString>(QStringLiteral("5")));
    // Tasks exist, but the rows' items are not tasks: a walk over task listings would never meet them.
    wait(this->service().createTask(TaskServiceTest::makeTask(QStringLiteral("t"))));
    Record r;
    r.taskNodeId = QStringLiteral("n");
    TypeParam::fill(r, QStringLiteral("附件"));
    TypeParam::create(this->service(), r);
    const QString upper = QStringLiteral("FFEEDDCC-1111-4222-8333-444455556666");
    // Written by SQL past the service, so the stored uuid keeps its capitals. This covers rows
    // whose uuid case differs from the lower case that the record type prints.
    this->exec(QString(QStringLiteral("INSERT INTO ") + QString::fromUtf8(TypeParam::table)
                       + QStringLiteral(" (uuid, userId, taskNodeId, deleted) VALUES ('") + upper + QStringLiteral("', 0, 'm', 0)")));
    this->settle();
    // The setup has caused pushes of its own; dropping them leaves only those of the deletions.
    this->pushes.clear();
    this->events.clear();
    this->clock.advanceMs(1000);

    // Four removals give two pushes: the live row and the upper-case row count, while the unknown
    // uuid and the repeated one add nothing.
    TypeParam::remove(this->service(), r.uuid.toString());
    TypeParam::remove(this->service(), upper);
    TypeParam::remove(this->service(), QStringLiteral("no-such-row"));
    TypeParam::remove(this->service(), r.uuid.toString()); // already deleted: nothing live to push
    this->settle();

    EXPECT_TRUE(TypeParam::query(this->service(), QStringLiteral("n")).isEmpty());
    EXPECT_TRUE(TypeParam::query(this->service(), QStringLiteral("m")).isEmpty());
    const auto rows = this->onlyUpdateRows(TypeParam::type);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(this->pushesOf(TypeParam::type).size(), 2);
    const auto first = Record::fromJson(rows[0]);
    // r was passed by copy, yet its uuid matches the pushed one, so the id exists before the
    // create call.
    EXPECT_EQ(first.uuid, r.uuid);
    // The pushed deletion still carries node and text, not merely an id and a flag.
    EXPECT_EQ(first.taskNodeId, QStringLiteral("n"));
    EXPECT_EQ(TypeParam::text(first), QStringLiteral("附件"));
    EXPECT_TRUE(first.deleted);
    EXPECT_EQ(first.deleteBy, QStringLiteral("5"));
    EXPECT_EQ(first.updateBy, QStringLiteral("5"));
    EXPECT_EQ(first.deleteTime->ms(), this->clock.nowMs());
    const auto second = Record::fromJson(rows[1]);
    EXPECT_EQ(second.uuid.toString(), upper.toLower());
    EXPECT_EQ(second.taskNodeId, QStringLiteral("m"));
    EXPECT_TRUE(second.deleted);
}

TEST_F(TaskServiceTest, IssueUpdateAnswersTheIssueAndAnEmptyUuidDeletesNothing)
{
    cloud_client::ZoltTaskNodeIssue issue;
    issue.taskNodeId = QStringLiteral("n");
    issue.title = QStringLiteral("为什么?");
    // A caller's user id is not kept: 3 goes in, and the updated issue comes back with 0.
    issue.userId = 3;
    wait(service().createTaskIssue(issue));
    clock.advanceMs(1000);
    issue.answer = QStringLiteral("因为");
    const auto answered = wait(service().updateTaskIssue(issue));
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->userId, 0);
    EXPECT_EQ(answered->updateTime->ms(), clock.nowMs());
    EXPECT_EQ(answered->answer, QStringLiteral("因为"));
    settle();
    events.clear();
    pushes.clear();

    // An empty uuid must match no row and stay silent: the issue is still listed, with neither an
    // event nor a push.
    wait(service().deleteTaskIssue(QString()));
    settle();
    EXPECT_EQ(wait(service().queryTaskIssue("n")).size(), 1);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(pushes.isEmpty());
}

} // namespace
} // namespace tavrio::test
