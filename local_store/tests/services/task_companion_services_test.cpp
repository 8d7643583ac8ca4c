/*
 * Exercises the file, issue and link services that belong to a task's items, against the database
 * the fixture names by path(). Rows whose uuid, deletion mark or creation time matters go in
 * through raw SQL, the rest through the services' own create calls. wait() hands back the result
 * of a service call, so the checks after it see the finished change.
 */
#include "local_store/tests/services/repository_test.h"

#include "local_store/src/services/task_companion_services.h"

using base::test::wait;

namespace local_store::test {
namespace {

TEST_F(RepositoryTest, TaskFilesOfOneItemOrOfTheWholeTask)
{
    // a and b are live items of task t and c is a deleted one; a search over the whole task
    // depends on these rows.
    exec(QStringLiteral("INSERT INTO zolt_task_node (uuid, userId, taskId, deleted) VALUES ('a', 0, 't', 0), ('b', 0, "
                        "'t', 0), ('c', 0, 't', 1)"));
    auto &files = LocalZoltTaskNodeFileService::getInstance(path());
    for (const char *node : {"a", "b", "c"}) {
        cloud_client::ZoltTaskNodeFile f;
        f.taskNodeId = QString::fromUtf8(node);
        const auto created = wait(files.createTaskFile(f));
        EXPECT_EQ(created.userId, 0);
    }
    EXPECT_EQ(wait(files.queryTaskFile("a")).size(), 1);
    // The flag widens the search from item a to its task: the files of a and b count, while c's is
    // left out because its item is deleted.
    EXPECT_EQ(wait(files.queryTaskFile("a", true)).size(), 2);
    EXPECT_TRUE(wait(files.queryTaskFile("c", true)).isEmpty());
    EXPECT_TRUE(wait(files.queryTaskFile(QString())).isEmpty());
}

TEST_F(RepositoryTest, TaskFilesFoundByTheirLiveFileIdNewestFirst)
{
    // The last row has f1 as its uuid and no fileId, so it would turn up if the lookup matched the
    // wrong column. If deletion were overlooked, gone would lead the list with time 3.
    exec(
        QStringLiteral("INSERT INTO zolt_task_node_file (uuid, userId, taskNodeId, fileId, createTime, deleted) VALUES "
                       "('old', 0, 'a', 'f1', 1, 0), ('new', 0, 'b', 'f1', 2, 0), ('gone', 0, 'a', 'f1', 3, 1), "
                       "('other', 0, 'a', 'f2', 4, 0), ('f1', 0, 'a', NULL, 5, 0)"));
    auto &files = LocalZoltTaskNodeFileService::getInstance(path());
    QStringList uuids;
    for (const auto &f : wait(files.queryTaskFilesByFileId("f1")))
        uuids << f.uuid.toString();
    EXPECT_EQ(uuids, (QStringList{"new", "old"}));
    EXPECT_TRUE(wait(files.queryTaskFilesByFileId("F1")).isEmpty());
    EXPECT_TRUE(wait(files.queryTaskFilesByFileId(QString())).isEmpty());
}

TEST_F(RepositoryTest, IssueDeleteNeedsAUuid)
{
    auto &issues = LocalZoltTaskNodeIssueService::getInstance(path());
    // A missing uuid is answered with an error code in the response, not with silence.
    const auto refused = wait(issues.deleteTaskIssueByUuid(QString()));
    EXPECT_EQ(refused.code, 500);
    EXPECT_EQ(refused.message, QStringLiteral("uuid is required"));
    cloud_client::ZoltTaskNodeIssue issue;
    issue.taskNodeId = QStringLiteral("a");
    const auto created = wait(issues.createTaskIssue(issue));
    EXPECT_EQ(wait(issues.deleteTaskIssueByUuid(created.uuid.toString())).code, 200);
    EXPECT_TRUE(wait(issues.queryTaskIssue("a")).isEmpty());
    auto &links = LocalZoltTaskNodeLinkService::getInstance(path());
    // An empty batch has to finish without an error; it leaves nothing to check.
    wait(links.batchInsertTaskNodeLinks({}));
}

TEST_F(RepositoryTest, CompanionsAreFoundByTheirExactLiveUuid)
{
    exec(QStringLiteral("INSERT INTO zolt_task_node_file (uuid, userId, taskNodeId, deleted) VALUES ('F', 0, 'a', 0), "
                        "('g', 0, 'a', 1)"));
    exec(QStringLiteral(
        "INSERT INTO zolt_task_node_issue (uuid, userId, taskNodeId, title, deleted) VALUES ('i', 0, 'a', 'q', 0)"));
    exec(QStringLiteral(
        "INSERT INTO zolt_task_node_link (uuid, userId, taskNodeId, link, deleted) VALUES ('l', 0, 'a', 'x', 0)"));
    auto &files = LocalZoltTaskNodeFileService::getInstance(path());
    EXPECT_TRUE(wait(files.queryTaskFileByUuid("F")));
    // The stored uuid is an upper-case F, so a lookup that ignored case would find it here.
    EXPECT_FALSE(wait(files.queryTaskFileByUuid("f")));
    EXPECT_FALSE(wait(files.queryTaskFileByUuid("g")));
    EXPECT_FALSE(wait(files.queryTaskFileByUuid(QString())));
    const auto issue = wait(LocalZoltTaskNodeIssueService::getInstance(path()).queryTaskIssueByUuid("i"));
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->title, QStringLiteral("q"));
    auto &links = LocalZoltTaskNodeLinkService::getInstance(path());
    ASSERT_TRUE(wait(links.queryTaskLinkByUuid("l")));
    wait(links.deleteTaskLink("l"));
    EXPECT_FALSE(wait(links.queryTaskLinkByUuid("l")));
}

} // namespace
} // namespace local_store::test
