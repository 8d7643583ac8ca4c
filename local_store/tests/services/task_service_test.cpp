/*
 * Checks the task service from page queries to the merging of received notes, on a database under
 * the fixture's clock. TaskServiceTest supplies the service and a set of 45 tasks; the other
 * fixtures build on it, adding items or a table of cases that run as separate tests. Results are
 * read back through the service, or through raw SQL where a deletion mark, a row count or a link
 * table has to be seen. The totals in the page, filter and tag tests follow from seed45, so a
 * change there shifts them.
 */
#include "local_store/tests/services/repository_test.h"

#include "local_store/src/services/local_tag_service.h"
#include "local_store/src/services/local_zolt_task_service.h"

using base::test::wait;
using cloud_client::ZoltPageFilter;
using cloud_client::ZoltPageRequest;

namespace local_store::test {
namespace {

using Tasks = LocalZoltTaskService;

class TaskServiceTest : public RepositoryTest
{
protected:
    Tasks &tasks() { return Tasks::getInstance(path()); }
    // Takes the hour in the machine's own time zone, because the week and the day's tracked time
    // begin at local midnight; a fixed UTC value would land on another day on some machines.
    static qint64 localMs(int y, int m, int d, int h)
    {
        return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::systemTimeZone()).toMSecsSinceEpoch();
    }
    // 45 tasks: i % 3 == 0 completed, i % 4 == 0 important, tags "even" on even i.
    void seed45()
    {
        // The tests count on 15 completed tasks (0, 3 … 42), 12 important ones (0, 4 … 44) and 23
        // even ones (0, 2 … 44).
        QList<Tasks::Task> list;
        for (int i = 0; i < 45; ++i) {
            Tasks::Task t;
            // Padded to two digits, t00 to t44. DeletedTasksLeaveTheirTags builds the same uuids
            // again, so both places must keep this form.
            t.uuid = cloud_client::UuidValue(QString(QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'))));
            t.name = QString(QStringLiteral("task ") + QString::number(i));
            t.isCompleted = i % 3 == 0;
            t.importance = i % 4 == 0;
            t.difficulty = i % 5;
            t.tags = i % 2 == 0 ? std::optional<QString>(QStringLiteral("even")) : std::nullopt;
            // Task i is i minutes older than now, which gives distinct creation times at most 44
            // minutes back.
            t.createTime = base::DateTime::fromMs(clock.nowMs() - qint64(i) * 60000);
            // Completion times start at 01:00 local time and differ by milliseconds, so they share
            // the local day 2024-03-10.
            if (t.isCompleted)
                t.completeDate = base::DateTime::fromMs(localMs(2024, 3, 10, 1) + i);
            list << t;
        }
        wait(tasks().batchInsertTasks(list));
        auto &tagRepo = LocalTagService::getInstance(path());
        for (const auto &t : list)
            if (t.tags) {
                // Tag links are written separately from the tags text. The tag "both" exists in
                // the links alone, which shows that queryTaskTagList reads them.
                wait(tagRepo.refreshTagsForTarget({"even", "both"}, "task", t.uuid.toString()));
            }
    }
    // Builds one condition of a page request, a field name with its accepted values. Several
    // filters in one list narrow the result together.
    static ZoltPageFilter filter(const char *fn, base::Json values)
    {
        ZoltPageFilter f;
        f.fn = QString::fromUtf8(fn);
        f.fvList = std::move(values);
        return f;
    }
};

// A page number asked for at 20 rows a page, with the rows on that page, the rows overall and the
// number of pages that must come back.
struct PageCase
{
    int page;
    int size;
    int total;
    int pageTotal;
};

class TaskPageTest : public TaskServiceTest, public ::testing::WithParamInterface<PageCase>
{
};

TEST_P(TaskPageTest, PagesOf20)
{
    seed45();
    ZoltPageRequest r;
    r.page = GetParam().page;
    r.pageSize = 20;
    const auto resp = wait(tasks().queryPage(r));
    EXPECT_EQ(resp.code, 200);
    EXPECT_EQ(resp.data->at("list").size(), std::size_t(GetParam().size));
    EXPECT_EQ(resp.data->at("total"), GetParam().total);
    EXPECT_EQ(resp.data->at("pageTotal"), GetParam().pageTotal);
    EXPECT_EQ(resp.data->at("page"), GetParam().page);
}

// 45 rows make 3 pages, with 45 - 40 = 5 rows on the last. Page 4 lies past the end and is no
// error: code 200, an empty list, the same totals and its own number back.
INSTANTIATE_TEST_SUITE_P(Tasks, TaskPageTest,
                         ::testing::Values(PageCase{1, 20, 45, 3}, PageCase{2, 20, 45, 3}, PageCase{3, 5, 45, 3},
                                           PageCase{4, 0, 45, 3}));

TEST_F(TaskServiceTest, DefaultOrderPutsOpenAndImportantFirst)
{
    seed45();
    ZoltPageRequest r;
    // All 45 tasks have to be on one page for the order to be checked across the whole set.
    r.pageSize = 45;
    const auto list = wait(tasks().queryPage(r)).data->at("list");
    bool seenCompleted = false;
    for (const auto &t : list) {
        if (t.at("isCompleted").get<bool>())
            seenCompleted = true;
        else
            EXPECT_FALSE(seenCompleted);
    }
    // Open and important tasks exist, such as 4 and 8, so one of them has to lead. The order of
    // importance further down is not checked.
    EXPECT_TRUE(list.at(0).at("importance").get<bool>());
}

TEST_F(TaskServiceTest, TagsSearchAndCompletionDay)
{
    seed45();
    ZoltPageRequest r;
    r.globalFilters = QList<ZoltPageFilter>{filter("tags", {"even", "both"})};
    auto resp = wait(tasks().queryPage(r));
    // The even tasks carry both tags, yet the total is 23 and not 46: a task counts once however
    // many of the tags match.
    EXPECT_EQ(resp.data->at("total"), 23);

    // Slashes and an unpadded month name the same day as 2024-03-10, on which all 15 completed
    // tasks fall.
    r.globalFilters = QList<ZoltPageFilter>{filter("completeDate", {"2024/3/10"})};
    EXPECT_EQ(wait(tasks().queryPage(r)).data->at("total"), 15);
    // A month without a day sets no limit: of the six tasks that match the text only 42 is
    // completed, yet all six are found.
    r.globalFilters = QList<ZoltPageFilter>{filter("completeDate", {"2024-03"}), filter("searchKey", {"task 4"})};
    EXPECT_EQ(wait(tasks().queryPage(r)).data->at("total"), 6); // task 4, 40..44
}

TEST_F(TaskServiceTest, ColumnFiltersAreWhitelistedAndCompletedFlagsFolded)
{
    seed45();
    ZoltPageRequest r;
    // Text, boolean and digit forms fold into two states. Both are asked for here, so open and
    // completed tasks match alike.
    r.columnFilters = QList<ZoltPageFilter>{filter("isCompleted", {"true", false, "1"})};
    EXPECT_EQ(wait(tasks().queryPage(r)).data->at("total"), 45);
    // Upper case is accepted too. Completed means i % 3 == 0 and difficulty is i % 5, which leaves
    // 0, 6, 15, 21, 30 and 36.
    r.columnFilters = QList<ZoltPageFilter>{filter("isCompleted", {"TRUE"}), filter("difficulty", {0, 1})};
    EXPECT_EQ(wait(tasks().queryPage(r)).data->at("total"), 6);

    // A hostile field name never reaches the statement: the filter is ignored.
    r.columnFilters = QList<ZoltPageFilter>{filter("1=1) OR (1", {1}),
                                            filter("name) ; DROP TABLE zolt_task; --", {"x"})};
    // An order key that is no column name is passed over as well; the count taken straight from
    // the table shows that it still exists with its rows.
    r.orderKey = QStringLiteral("createTime; DROP TABLE zolt_task");
    EXPECT_EQ(wait(tasks().queryPage(r)).data->at("total"), 45);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_task"), 45);
}

TEST_F(TaskServiceTest, OrderKeyFollowsOrderType)
{
    seed45();
    ZoltPageRequest r;
    r.pageSize = 45;
    r.orderKey = QStringLiteral("name");
    r.orderType = QStringLiteral("DESC");
    auto list = wait(tasks().queryPage(r)).data->at("list");
    // Names sort as text, so "task 9" comes after "task 44".
    EXPECT_EQ(list.at(0).at("name"), "task 9");
    // Without an order type the key sorts upwards.
    r.orderType = std::nullopt;
    list = wait(tasks().queryPage(r)).data->at("list");
    EXPECT_EQ(list.at(0).at("name"), "task 0");
}

TEST_F(TaskServiceTest, StatusCopyAndDelete)
{
    Tasks::Task t;
    t.uuid = cloud_client::UuidValue(QStringLiteral("a"));
    t.name = QStringLiteral("A");
    t.tags = QStringLiteral("x");
    wait(tasks().createTask(t));
    // The tags text is stored with the task but creates no link rows.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_tag_relation"), 0);
    auto stored = *wait(tasks().queryTask("a"));
    EXPECT_EQ(stored.createTime->ms(), clock.nowMs());
    // The task has no completion date yet; updateTaskStatus fills it from the clock.
    stored.isCompleted = true;
    wait(tasks().updateTaskStatus(stored));
    EXPECT_EQ(scalar("SELECT completeDate FROM zolt_task WHERE uuid = 'a'"), clock.nowMs());
    // The copy of a completed task starts open and undated but keeps name and tags.
    wait(tasks().copyTask("a"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_task WHERE name = 'A' AND isCompleted = 0 AND completeDate IS NULL AND "
                     "tags = 'x'"),
              1);
    wait(tasks().deleteTask({"a"}));
    // Copying a deleted task adds nothing: the two rows are the one marked deleted and the earlier
    // copy.
    wait(tasks().copyTask("a"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_task"), 2);
    EXPECT_FALSE(wait(tasks().queryTask("a")));
}

TEST_F(TaskServiceTest, StatisticsUseLocalDaysAndTodaysTrackedTime)
{
    auto empty = wait(tasks().queryTaskStatistics());
    // With no tasks at all the keys still have to be present, holding 0.
    for (const char *k :
         {"weekCount", "todayCount", "waitCount", "weekCompleteCount", "todayCompleteCount", "todayUseTime"})
        EXPECT_EQ(empty.data->at(k), 0) << k;

    // Now: Sunday 2024-03-10 12:00 UTC. The week began on Monday the 4th, local midnight.
    exec(QString(
             QStringLiteral(
                 "INSERT INTO zolt_task (uuid, userId, deleted, isCompleted, createTime, completeDate) VALUES "
                 "('done-today', 0, 0, 1, %1, %2), ('open-monday', 0, 0, 0, %3, NULL), ('old', 0, 0, 0, %4, NULL);"
                 "INSERT INTO zolt_task_node_record (uuid, userId, taskId, eventType, actualTime, createTime) VALUES "
                 "('r1', 0, 'x', 'startTimer', 5000, %5), ('r2', 0, 'x', 'stopTimer', 60000, %5), "
                 "('r3', 0, 'y', 'completed', 30000, %5), ('r4', 0, 'y', 'completed', 7000, %6);"))
             .arg(localMs(2024, 3, 1, 10))
             .arg(clock.nowMs() - 1000)
             .arg(localMs(2024, 3, 4, 0))
             .arg(localMs(2024, 3, 3, 23))
             .arg(clock.nowMs() - 2000)
             .arg(localMs(2024, 3, 9, 23)));
    const auto data = *wait(tasks().queryTaskStatistics()).data;
    EXPECT_EQ(data.at("weekCount"), 2);
    // The two open tasks, open-monday and old; the week of creation plays no part.
    EXPECT_EQ(data.at("waitCount"), 2);
    EXPECT_EQ(data.at("weekCompleteCount"), 1);
    // r2 and r3 give 60000 + 30000. r1 is a start event and r4 belongs to yesterday.
    EXPECT_EQ(data.at("todayUseTime"), 90000);
    // The day counts compare UTC dates: the UTC date of local midnight against
    // the UTC date of each task's time. East of UTC, local midnight falls on the
    // previous UTC day, so a task done at noon UTC is not counted.
    const bool ahead = QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::fromMSecsSinceEpoch(clock.nowMs())) > 0;
    // At UTC+8 local midnight of the 10th is 16:00 UTC on the 9th, which differs from the task's
    // UTC date, the 10th, and gives 0. At UTC-5 it is 05:00 UTC on the 10th and gives 1.
    EXPECT_EQ(data.at("todayCount"), ahead ? 0 : 1);
    EXPECT_EQ(data.at("todayCompleteCount"), ahead ? 0 : 1);
}

// A deleted task takes its tag links with it, as a deleted note does: a tag
// only deleted tasks carried leaves the task page's tag list.
TEST_F(TaskServiceTest, DeletedTasksLeaveTheirTags)
{
    seed45();
    QStringList tagged;
    for (int i = 0; i < 45; i += 2)
        tagged << QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
    // Deletes 22 of the 23 tagged tasks. t00 stays, and its two links alone keep both tags in the
    // list.
    wait(tasks().deleteTask(tagged.mid(1)));
    EXPECT_EQ(wait(tasks().queryTaskTagList()), (QStringList{"both", "even"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_tag_relation WHERE deleted = 0"), 2);
    wait(tasks().deleteTask({tagged.first()}));
    EXPECT_TRUE(wait(tasks().queryTaskTagList()).isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_tag_relation WHERE deleted = 0"), 0);
}

TEST_F(TaskServiceTest, TaskListByTagsAndDay)
{
    seed45();
    // The arguments are keyword, tags and day; an empty one sets no limit.
    const auto list = wait(tasks().queryTaskList(QString(), {"even", "both"}, QString()));
    EXPECT_EQ(list.size(), 23);
    EXPECT_FALSE(list.first().isCompleted);
    EXPECT_TRUE(wait(tasks().queryTaskList(QString(), {}, QStringLiteral("2020-01-01"))).isEmpty());
    // Open tasks have no completion date, so finding all 45 means that they are matched by the day
    // they were created.
    EXPECT_EQ(wait(tasks().queryTaskList(QString(), {}, QStringLiteral("2024-03-10"))).size(), 45);
}

} // namespace
} // namespace local_store::test

namespace local_store::test {
namespace {

class TaskNodeTest : public TaskServiceTest
{
protected:
    // Adds an item named like its uuid to task t. A deleted one is first created and then deleted
    // through the service, so it carries whatever marks the service sets.
    void item(const char *uuid, bool deleted = false)
    {
        Tasks::Node n;
        n.uuid = cloud_client::UuidValue(QString::fromUtf8(uuid));
        n.taskId = QStringLiteral("t");
        n.name = QString::fromUtf8(uuid);
        wait(tasks().createTaskNode(n));
        if (deleted)
            wait(tasks().deleteTaskNodeList({QString::fromUtf8(uuid)}));
    }
};

TEST_F(TaskNodeTest, ItemNotesPointAtTheirLatestEntry)
{
    item("live");
    item("gone", true);
    // A deleted item gets no note, and the refusal leaves no entry behind.
    EXPECT_FALSE(wait(tasks().createTaskNodeNote("gone", "x")));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_task_node_note_record"), 0);

    const auto first = wait(tasks().createTaskNodeNote("live", "one"));
    ASSERT_TRUE(first);
    EXPECT_EQ(wait(tasks().queryTaskNodeNote("live"))->content, QStringLiteral("one"));
    const auto second = wait(tasks().createTaskNodeNote("live", "two"));
    // A second note adds an entry but keeps the item's single note row, which now names the new
    // entry.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_task_node_note"), 1);
    EXPECT_EQ(wait(tasks().queryTaskNodeNote("live"))->uuid.toString(), second->uuid.toString());

    // An edit rewrites the current entry in place: the uuid stays and there are still two entries,
    // where createTaskNodeNote would have added a third.
    const auto edited = wait(tasks().updateTaskNodeNote("live", "three"));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->uuid.toString(), second->uuid.toString());
    EXPECT_EQ(edited->content, QStringLiteral("three"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_task_node_note_record"), 2);
}

TEST_F(TaskNodeTest, StatusWithoutFlagCompletesAndListsSkipDeleted)
{
    item("a");
    item("b", true);
    auto nodes = wait(tasks().queryTaskNodeListByTaskId("t"));
    // Stops the test here if the list is empty, since nodes[0] is read next.
    ASSERT_EQ(nodes.size(), 1);
    Tasks::Node a = nodes[0];
    // A status update without a flag counts as completing the item, and the missing date is taken
    // from the clock.
    a.isCompleted = std::nullopt;
    a.completeDate = std::nullopt;
    wait(tasks().updateTaskNodeStatus(a));
    EXPECT_EQ(scalar("SELECT isCompleted FROM zolt_task_node WHERE uuid = 'a'"), 1);
    EXPECT_EQ(scalar("SELECT completeDate FROM zolt_task_node WHERE uuid = 'a'"), clock.nowMs());
    EXPECT_EQ(wait(tasks().queryTaskNodeList(QStringLiteral("a"), QString())).size(), 1);
}

// A keyword's % and _ are its own characters, not wildcards.
TEST_F(TaskNodeTest, KeywordWildcardsAreTakenLiterally)
{
    // The names are chosen so that a keyword read as a pattern would find too much: _ as a
    // wildcard fits all four, and a%b fits both a_b and axb.
    exec(QStringLiteral(
        "INSERT INTO zolt_task_node (uuid, userId, taskId, deleted, isCompleted, createTime, name) VALUES "
        "('p', 0, 't', 0, 0, 1, '涨了 100%'), ('u', 0, 't', 0, 0, 2, 'a_b'), ('x', 0, 't', 0, 0, 3, 'axb'), "
        "('s', 0, 't', 0, 0, 4, 'c:\\dir')"));
    exec(QStringLiteral("INSERT INTO zolt_task (uuid, userId, deleted, isCompleted, createTime, name) VALUES "
                        "('p', 0, 0, 0, 1, '涨了 100%'), ('u', 0, 0, 0, 2, 'a_b'), ('x', 0, 0, 0, 3, 'axb'), "
                        "('s', 0, 0, 0, 4, 'c:\\dir')"));
    // Items and tasks hold the same names and times, so one expected list serves both searches.
    // Newest comes first: b gives x (time 3) before u (time 2). The doubled backslash is a single
    // character in the keyword and in the stored name.
    const struct
    {
        const char *keyword;
        QStringList found;
    } cases[] = {{"%", {"p"}}, {"_", {"u"}}, {"a_b", {"u"}}, {"a%b", {}}, {"\\", {"s"}}, {"b", {"x", "u"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyword);
        QStringList nodes;
        for (const auto &n : wait(tasks().queryTaskNodeList(QString::fromUtf8(c.keyword), QString())))
            nodes << n.uuid.toString();
        EXPECT_EQ(nodes, c.found);
        QStringList lists;
        for (const auto &t : wait(tasks().queryTaskList(QString::fromUtf8(c.keyword), {}, QString())))
            lists << t.uuid.toString();
        EXPECT_EQ(lists, c.found);
    }
}

TEST_F(TaskNodeTest, LookupByUuidsFindsExactLiveItemsBeyondAnyListCap)
{
    item("gone", true);
    // Makes 600 live items, n0 to n599, more than the 500 that queryTaskNodeList returns; a lookup
    // limited in the same way would lose some.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
                        "INSERT INTO zolt_task_node (uuid, userId, taskId, deleted, isCompleted, createTime) "
                        "SELECT 'n' || i, 0, 't', 0, 0, i FROM n"));
    exec(QStringLiteral("INSERT INTO zolt_task_node (uuid, userId, taskId, deleted) VALUES ('UP', 0, 't', 0)"));
    EXPECT_EQ(wait(tasks().queryTaskNodeList(QString(), QString())).size(), 500);

    // n0 is asked for twice, while up, gone and missing match no live item.
    QStringList asked{QStringLiteral("n0"),   QStringLiteral("UP"),      QStringLiteral("up"),
                      QStringLiteral("gone"), QStringLiteral("missing"), QStringLiteral("n0")};
    for (int i = 1; i < 600; ++i)
        asked << QString(QStringLiteral("n") + QString::number(i));
    const auto found = wait(tasks().queryTaskNodesByUuids(asked));
    QStringList uuids;
    for (const auto &n : found)
        uuids << n.uuid.toString();
    uuids.sort();
    // The 600 numbered items and UP; the repeated n0 comes back once.
    EXPECT_EQ(uuids.size(), 601);
    // Matching is exact; the record reads the stored "UP" in lower case.
    EXPECT_TRUE(uuids.contains(QStringLiteral("up")));
    EXPECT_FALSE(uuids.contains(QStringLiteral("gone")));
    // Asked for alone, up finds nothing. The longer list could not show this, as it held UP too.
    EXPECT_TRUE(wait(tasks().queryTaskNodesByUuids({QStringLiteral("up")})).isEmpty());
    EXPECT_TRUE(wait(tasks().queryTaskNodesByUuids({})).isEmpty());
}

} // namespace
} // namespace local_store::test

namespace local_store::test {
namespace {

// Update and delete times of an incoming and a stored copy of one entry, and the row that must
// result. A delete time of 0 means that the copy is not deleted.
struct MergeCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char *name;
    qint64 inUpdate, inDelete;
    qint64 storedUpdate, storedDelete;
    const char *content;
    int deleted;
    qint64 deleteTime;
};

class NoteMergeTest : public TaskServiceTest, public ::testing::WithParamInterface<MergeCase>
{
};

TEST_P(NoteMergeTest, LaterSideWinsAndDeletionFollowsTheLaterDelete)
{
    const auto &c = GetParam();
    // The fixed id 7 shows later that the merge changed this row in place and did not replace it
    // with a new one.
    exec(QString(QStringLiteral("INSERT INTO zolt_task_node_note_record (id, uuid, userId, content, deleted, "
                                "deleteTime, createTime, updateTime) "
                                "VALUES (7, 'e', 0, 'stored', %1, %2, 1, %3)"))
             .arg(c.storedDelete ? 1 : 0)
             .arg(c.storedDelete ? QString::number(c.storedDelete) : QStringLiteral("NULL"))
             .arg(c.storedUpdate));
    Tasks::NoteRecord in;
    in.uuid = cloud_client::UuidValue(QStringLiteral("e"));
    in.content = QStringLiteral("incoming");
    in.createTime = base::DateTime::fromMs(1);
    in.updateTime = base::DateTime::fromMs(c.inUpdate);
    if (c.inDelete) {
        in.deleted = true;
        in.deleteTime = base::DateTime::fromMs(c.inDelete);
    }
    wait(tasks().mergeTaskNodeNoteList({in}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_task_node_note_record WHERE id = 7"), 1);
    EXPECT_EQ(scalar(QString(QStringLiteral("SELECT COUNT(*) FROM zolt_task_node_note_record WHERE content = '")
                             + QString::fromUtf8(c.content) + QStringLiteral("'"))),
              1);
    EXPECT_EQ(scalar("SELECT deleted FROM zolt_task_node_note_record"), c.deleted);
    EXPECT_EQ(scalar("SELECT COALESCE(deleteTime, 0) FROM zolt_task_node_note_record"), c.deleteTime);
}

// Between two live copies the later update gives the content: 100 against 200 keeps stored, 300
// takes incoming. In the last two cases the stored row was deleted at 400, and the incoming
// content is taken although its update, 100, is before 200. The delete time is the later one, 500
// over 400, or the stored 400 when the incoming copy has none.
INSTANTIATE_TEST_SUITE_P(Merge, NoteMergeTest,
                         ::testing::Values(MergeCase{"olderIncoming", 100, 0, 200, 0, "stored", 0, 0},
                                           MergeCase{"newerIncoming", 300, 0, 200, 0, "incoming", 0, 0},
                                           MergeCase{"incomingDeleteWins", 100, 500, 200, 400, "incoming", 1, 500},
                                           MergeCase{"storedDeleteKept", 100, 0, 200, 400, "incoming", 1, 400}),
                         [](const auto &info) { return std::string(info.param.name); });

// An item's note shows the entry its note row names: a received entry is
// named when the item has no note here or its own entry changed earlier; the
// row is written as received, owed to no other device.
struct PointerCase
{
    const char *name;
    std::optional<qint64> ownUpdate; // the item's own entry "own" and its note row, when it has one
    QList<qint64> arriving;          // entries "in0", "in1" … of the item, in one call, by update time
    const char *shown;
};

class NotePointerTest : public TaskServiceTest, public ::testing::WithParamInterface<PointerCase>
{
};

TEST_P(NotePointerTest, TheItemShowsTheEntryChangedLast)
{
    const auto &c = GetParam();
    Tasks::Node item;
    item.uuid = cloud_client::UuidValue(QStringLiteral("item"));
    item.taskId = QStringLiteral("task");
    item.name = QStringLiteral("子项");
    wait(tasks().batchInsertTaskNodes({item}));
    if (c.ownUpdate) {
        // Writes the entry and the note row that names it. Without them the merge has to create
        // the note row itself.
        exec(QString(
                 QStringLiteral("INSERT INTO zolt_task_node_note_record (uuid, userId, taskNodeId, content, deleted, "
                                "createTime, updateTime) VALUES ('own', 0, 'item', 'own', 0, 1, %1); "
                                "INSERT INTO zolt_task_node_note (uuid, userId, taskNodeId, recordId, deleted) "
                                "VALUES ('pointer', 0, 'item', 'own', 0)"))
                 .arg(*c.ownUpdate));
    }
    // Empties the queue after the setup, so that the count at the end covers the merge alone.
    exec(QStringLiteral("DELETE FROM zolt_pending_push"));
    QList<Tasks::NoteRecord> entries;
    for (int i = 0; i < c.arriving.size(); ++i) {
        Tasks::NoteRecord in;
        in.uuid = cloud_client::UuidValue(QStringLiteral("in%1").arg(i));
        in.taskNodeId = QStringLiteral("item");
        in.content = QStringLiteral("in%1").arg(i);
        in.createTime = base::DateTime::fromMs(1);
        in.updateTime = base::DateTime::fromMs(c.arriving[i]);
        entries << in;
    }
    wait(tasks().mergeTaskNodeNoteList(entries));
    const auto shown = wait(tasks().queryTaskNodeNote(QStringLiteral("item")));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->content, QString::fromUtf8(c.shown));
    // The merge points the existing note row at another entry instead of adding a second row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_task_node_note WHERE taskNodeId = 'item'"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_pending_push"), 0);
}

// Against an own entry from 300 an arriving one from 200 changes nothing. With two arriving, the
// later time wins wherever it stands in the call: {300, 200} shows in0 and {200, 300} shows in1.
INSTANTIATE_TEST_SUITE_P(Merge, NotePointerTest,
                         ::testing::Values(PointerCase{"noNoteHere", std::nullopt, {100}, "in0"},
                                           PointerCase{"ownEntryOlder", 100, {200}, "in0"},
                                           PointerCase{"ownEntryNewer", 300, {200}, "own"},
                                           PointerCase{"laterOfTwoArriving", std::nullopt, {300, 200}, "in0"},
                                           PointerCase{"laterOfTwoArrivingLast", 100, {200, 300}, "in1"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace local_store::test
