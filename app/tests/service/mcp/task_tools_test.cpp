/*
 * Seeds one task with one item, calls the task tools by name and compares the text that comes
 * back. A table drives the single-call cases, with the ids and free parts of each row filled in
 * before the comparison. The tests after the table cover what one call can't show: values read
 * back after an update, the page that counts as current, a second note on one item, and an item
 * behind a long list. Each test gets a new fixture and so its own seeding, and the expected counts
 * rest on that.
 */
#include "app/tests/service/mcp/mcp_test_fixture.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/task/task_service_impl.h"
#include "base/testing/wait.h"
#include "local_store/src/services/local_zolt_task_service.h"

#include <QRegularExpression>

namespace tavrio::test {
namespace {

using base::test::wait;

// The ids are fixed so that expected texts can contain them. They are lower case, and lookup is
// case-sensitive: the rows that spell the same ids in upper case expect "not found".
const QString kTask = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString kItem = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000001");

base::DateTime at(const char *text)
{
    // The parse result is dereferenced unchecked, so pass only literals that parse.
    return *base::DateTime::parse(QString::fromLatin1(text));
}

// Holds the seed that the expected texts quote field by field. Changing a value here means
// changing the rows that repeat it.
class TaskToolTest : public McpToolTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the seeding below already uses the spaceId this class takes
        // from it.
        McpToolTest::SetUp();
        TaskService::Task task;
        task.uuid = cloud_client::UuidValue(kTask);
        task.name = QStringLiteral("写报告");
        task.description = QStringLiteral("季度");
        task.difficulty = 5;
        // Urgency and importance together come back as the single priority "high".
        task.urgency = true;
        task.importance = true;
        // Stored as one comma-separated string but answered as a JSON array, ["工作","q1"]. The
        // get_task_tags row expects the same two tags in another order, "q1" first.
        task.tags = QStringLiteral("工作,q1");
        // get_task answers this as dueDate with milliseconds added: "2024-03-01T10:00:00.000". The
        // search_tasks rows have no such field.
        task.completeDate = at("2024-03-01T10:00:00");
        task.createTime = at("2024-01-02T03:04:05");
        task.updateTime = at("2024-01-02T03:04:05");
        // Waiting here gets the task created before the item that names it in taskId.
        wait(TaskServiceImpl::getInstance(spaceId).createTask(task));
        TaskService::Node item;
        item.uuid = cloud_client::UuidValue(kItem);
        item.taskId = kTask;
        item.name = QStringLiteral("提纲");
        // Order and estimate reappear unchanged in the search_task_items and query_task_tree rows,
        // as orderIndex 1 and estimatedTime 30.
        item.orderIndex = 1;
        item.estimatedTime = 30;
        item.createTime = at("2024-01-02T03:04:05");
        wait(TaskServiceImpl::getInstance(spaceId).createTaskNode(item));
    }
};

// "<id>" stands for a fresh uuid, "<*>" for anything.
bool matches(const QString &expected, const QString &actual)
{
    // Escaping comes first so that the braces, brackets and dots of the JSON are taken literally.
    // The placeholders are escaped by then too, which is why the replacements below look for their
    // escaped form.
    QString pattern = QRegularExpression::escape(expected);
    // 36 characters are the 32 hex digits and 4 hyphens of a uuid. Capitals don't match, and the
    // position of the hyphens isn't checked.
    pattern.replace(QRegularExpression::escape(QStringLiteral("<id>")), QStringLiteral("[0-9a-f-]{36}"));
    // Matches an empty stretch as well, but not a line break, since the dot excludes those by
    // default.
    pattern.replace(QRegularExpression::escape(QStringLiteral("<*>")), QStringLiteral(".*"));
    // The anchors make the pattern cover the whole answer, so extra text before or after it fails,
    // even a trailing newline. The explicit QString is needed where + yields a string builder
    // instead of a string.
    return QRegularExpression(QString(QStringLiteral("\\A") + pattern + QStringLiteral("\\z"))).match(actual).hasMatch();
}

// One tool call and its answer. The members point at string literals, so copying a row into a test
// parameter leaves the text valid.
struct Case
{
    const char *tool;
    // JSON in which "T" and "I" are replaced before parsing. An id that must stay as written, such
    // as "missing" or an upper-case uuid, is spelled out.
    const char *arguments;
    // Mostly JSON compared as text, so key order and spacing count. Deleting or detaching an
    // unknown id is expected to succeed, while updating or completing one is expected to fail.
    const char *expected;
    // The flag callText reports, which is not the same as "the call failed". Arguments of the
    // wrong type or missing ones give a plain "Invalid arguments" text with false; a failure
    // inside the tool gives JSON with "success":false and true. For get_task_heatmap the year
    // "2024" is a string and takes the first way, while 2024.5 passes as a number and takes the
    // second.
    bool isError;
};

// Ids: T the seeded task, I its item.
const Case kCases[] = {
    {"get_task", R"({"taskId":"T"})",
     R"({"success":true,"data":{"taskId":"T","title":"写报告","description":"季度","status":"pending","priority":"high","dueDate":"2024-03-01T10:00:00.000","tags":["工作","q1"],"createTime":"2024-01-02T03:04:05.000","updateTime":"2024-01-02T03:04:05.000"}})",
     false},
    {"get_task", R"({"taskId":""})", R"({"success":false,"error":"任务不存在"})", true},
    {"get_task", R"({"taskId":"AAAAAAAA-0000-4000-8000-000000000001"})", R"({"success":false,"error":"任务不存在"})", true},
    {"search_tasks", R"({"keyword":"报告"})",
     R"({"success":true,"data":[{"taskId":"T","title":"写报告","description":"季度","status":"pending","priority":"high","tags":["工作","q1"]}],"count":1})",
     false},
    {"search_tasks", R"({"limit":0})", R"({"success":true,"data":[],"count":0})", false},
    {"search_tasks", R"({"limit":-1})", R"({"success":false,"error":"搜索任务失败: RangeError: limit 不能为负数"})", true},
    {"search_tasks", R"({"limit":5.5})", R"({"success":false,"error":"搜索任务失败: 参数 limit 应为整数"})", true},
    {"search_tasks", R"({"tags":["工作"]})",
     R"({"success":true,"data":[{"taskId":"T","title":"写报告","description":"季度","status":"pending","priority":"high","tags":["工作","q1"]}],"count":1})",
     false},
    {"search_tasks", R"({"tags":["其他"]})", R"({"success":true,"data":[],"count":0})", false},
    {"create_task", R"({"title":"","priority":"low","due_date":"2024-05-06"})",
     R"({"success":true,"data":{"taskId":"<id>"},"message":"任务创建成功"})", false},
    {"create_task", R"({})", "Invalid arguments for tool 'create_task': 'title' is required", false},
    {"create_task", R"({"title":"x","tags":[1]})", "Invalid arguments for tool 'create_task': 'tags' items must be string", false},
    {"delete_task", R"({"taskId":"nothing"})", R"({"success":true,"data":{"taskId":"nothing"},"message":"任务删除成功"})", false},
    {"update_task", R"({"taskId":"T","priority":"urgent","status":"cancelled"})",
     R"({"success":true,"data":{"taskId":"T"},"message":"任务更新成功"})", false},
    {"update_task", R"({"taskId":"missing"})", R"({"success":false,"error":"任务不存在"})", true},
    {"complete_task", R"({"taskId":"T"})", R"({"success":true,"data":{"taskId":"T"},"message":"任务已完成"})", false},
    {"complete_task", R"({"taskId":"missing"})", R"({"success":false,"error":"任务不存在"})", true},
    {"create_task_item", R"({"taskId":"T","title":""})", R"({"success":false,"error":"缺少必需参数"})", true},
    {"create_task_item", R"({"taskId":"T","title":"子项","estimatedTime":1.5})",
     R"({"success":false,"error":"创建任务项失败: 参数 estimatedTime 应为整数"})", true},
    {"create_task_item", R"({"taskId":"T","title":"子项","sort_order":2})",
     R"({"success":true,"data":{"itemId":"<id>"},"message":"任务项创建成功"})", false},
    {"search_task_items", R"({"task_id":"T"})",
     R"({"success":true,"data":[{"itemId":"I","taskId":"T","title":"提纲","description":"","isCompleted":false,"orderIndex":1,"estimatedTime":30}],"count":1})",
     false},
    {"search_task_items", R"({"completed":true})", R"({"success":true,"data":[],"count":0})", false},
    {"update_task_item", R"({"itemId":"I","title":"新提纲"})",
     R"({"success":true,"data":{"itemId":"I"},"message":"任务项更新成功"})", false},
    {"update_task_item", R"({"itemId":"BBBBBBBB-0000-4000-8000-000000000001"})",
     R"({"success":false,"error":"更新任务项失败: Exception: 任务项不存在"})", true},
    {"complete_task_item", R"({"itemId":"I"})", R"({"success":true,"data":{"itemId":"I"},"message":"任务项已完成"})", false},
    {"complete_task_item", R"({"itemId":"missing"})", R"({"success":false,"error":"完成任务项失败: Exception: 任务项不存在"})", true},
    {"delete_task_item", R"({"itemId":"nothing"})", R"({"success":true,"data":{"itemId":"nothing"},"message":"任务项删除成功"})", false},
    {"query_task_tree", R"({"taskId":"T","includeCompleted":false})",
     R"({"success":true,"data":{"task":{"taskId":"T","title":"写报告","description":"季度","status":"pending"},"items":[{"itemId":"I","title":"提纲","description":"","isCompleted":false,"orderIndex":1,"estimatedTime":30}]}})",
     false},
    {"query_task_tree", R"({})", R"({"success":true,"data":[{"taskId":"T","title":"写报告","status":"pending"}],"count":1})", false},
    {"query_task_tree", R"({"taskId":"missing"})", R"({"success":false,"error":"任务不存在"})", true},
    {"current_task", R"({})", R"({"success":false,"error":"当前没有打开的任务"})", true},
    {"current_task_item", R"({})", R"({"success":false,"error":"当前没有选中的任务项"})", true},
    {"create_task_note", R"({"taskNodeId":"I","content":""})", R"({"success":false,"error":"笔记内容转换失败"})", true},
    {"create_task_note", R"({"taskNodeId":"missing","content":"正文"})", R"({"success":false,"error":"任务项不存在"})", true},
    {"create_task_note", R"({"taskNodeId":"I","content":"# 标题"})",
     R"({"success":true,"data":{"noteId":"<id>","taskNodeId":"I"},"message":"笔记创建成功"})", false},
    {"query_task_note", R"({"taskNodeId":"I"})",
     R"({"success":true,"data":{"taskNodeId":"I","content":null},"message":"该任务节点暂无笔记"})", false},
    {"query_task_files", R"({"taskNodeId":"I"})", R"({"success":true,"data":[],"count":0})", false},
    {"attach_task_file", R"({"taskNodeId":"I","filePath":"/tmp/a/b.txt","fileId":"f1"})",
     R"({"success":true,"data":{"fileId":"f1"},"message":"文件关联成功"})", false},
    {"update_task_file", R"({"fileId":"f1","description":"d"})", R"({"success":false,"error":"更新文件功能待完善"})", true},
    {"update_task_file", R"({"fileId":"f1"})", "Invalid arguments for tool 'update_task_file': 'description' is required", false},
    {"detach_task_file", R"({"fileId":"x"})", R"({"success":true,"data":{"fileId":"x"},"message":"文件关联已取消"})", false},
    {"create_task_issue", R"({"taskNodeId":"I","title":"卡住"})",
     R"({"success":true,"data":{"issueId":"<id>"},"message":"问题创建成功"})", false},
    {"query_task_issues", R"({})", R"({"success":true,"data":[],"count":0})", false},
    {"update_task_issue", R"({"issueId":"nope","answer":"a"})",
     R"({"success":false,"error":"更新问题失败: Exception: 问题不存在"})", true},
    {"delete_task_issue", R"({"issueId":"x"})", R"({"success":true,"data":{"issueId":"x"},"message":"问题删除成功"})", false},
    {"create_task_link", R"({"taskNodeId":"I","url":"not a url"})",
     R"({"success":true,"data":{"linkId":"<id>"},"message":"链接创建成功"})", false},
    {"query_task_links", R"({"task_node_id":"I"})", R"({"success":true,"data":[],"count":0})", false},
    {"delete_task_link", R"({"linkId":"x"})", R"({"success":true,"data":{"linkId":"x"},"message":"链接删除成功"})", false},
    {"create_task_record", R"({"taskId":"T","eventType":"progress"})",
     R"({"success":true,"data":{"recordId":"<id>"},"message":"记录创建成功"})", false},
    {"query_task_records", R"({})", R"({"success":true,"data":[],"count":0})", false},
    {"delete_task_record", R"({"recordId":"x"})", R"({"success":true,"data":{"recordId":"x"},"message":"记录删除成功"})", false},
    {"get_task_statistics", R"({})",
     R"({"success":true,"data":{"code":200,"message":null,"error":null,"data":{"weekCount":<*>,"todayUseTime":0}}})", false},
    {"get_task_tags", R"({})", R"({"success":true,"data":["q1","工作"],"count":2})", false},
    {"get_task_actual_time", R"({})", R"({"success":true,"data":{"taskId":null,"actualTime":null,"formatted":"无数据"}})", false},
    {"get_task_actual_time", R"({"task_id":"T"})", R"({"success":true,"data":{"taskId":"T","actualTime":0,"formatted":"0.0 小时"}})", false},
    {"get_task_today_time", R"({})", R"({"success":true,"data":{"taskId":null,"todayTime":null,"formatted":"无数据"}})", false},
    {"get_task_heatmap", R"({"year":2024})", R"({"success":true,"data":{"code":200,<*>},"year":2024})", false},
    {"get_task_heatmap", R"({"year":2024.5})", R"({"success":false,"error":"获取热力图失败: 参数 year 应为整数"})", true},
    {"get_task_heatmap", R"({"year":"2024"})", "Invalid arguments for tool 'get_task_heatmap': 'year' must be number", false},
};

// Runs each row on its own fixture, so a row can't build on the one before it. The
// query_task_links row expects count 0 although a create_task_link row stands just above it.
class TaskToolCases : public TaskToolTest, public ::testing::WithParamInterface<Case>
{
};

QString withIds(QString text)
{
    return text.replace(QStringLiteral("\"T\""), u'"' + kTask + u'"').replace(QStringLiteral("\"I\""), u'"' + kItem + u'"');
}

// Arguments and expected text go through the same id replacement, so a row can say that the id
// sent is the id answered.
TEST_P(TaskToolCases, AnswersTheExpectedText)
{
    const Case &c = GetParam();
    const base::Json args = base::parseJson(withIds(QString::fromUtf8(c.arguments)));
    // Starts as false, so a true seen below was set by the call.
    bool isError = false;
    const QString text = callText(QString::fromLatin1(c.tool), args, &isError);
    // Both checks are EXPECT, so a row with the wrong text still reports its flag. Tool and
    // arguments are printed because the test name holds just an index.
    EXPECT_TRUE(matches(withIds(QString::fromUtf8(c.expected)), text)) << c.tool << " " << c.arguments << "\n  got: " << text.toStdString();
    EXPECT_EQ(isError, c.isError) << c.tool << " " << c.arguments;
}

// Rows are numbered by position, so inserting one renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P(AllTaskTools, TaskToolCases, ::testing::ValuesIn(kCases));

// Sends values that are stored as something else and reads them back with a second tool, since the
// update answer contains nothing but the id and a message.
TEST_F(TaskToolTest, UpdateAndCurrentTaskFollowTheStatusAndPriorityRules)
{
    base::Json update = base::Json::object();
    update["taskId"] = base::toStd(kTask);
    update["status"] = "cancelled";
    update["priority"] = "urgent";
    // A date that can't be parsed doesn't fail the update. It clears the seeded date, as the null
    // check at the end shows.
    update["dueDate"] = "no date";
    const QString updated = callText(QStringLiteral("update_task"), update);
    EXPECT_TRUE(updated.contains(QStringLiteral("任务更新成功"))) << updated.toStdString();
    const QString text = callText(QStringLiteral("get_task"), base::Json{{"taskId", base::toStd(kTask)}});
    const base::Json got = base::parseJson(text);
    // The lookups below need an object, so the test stops here and prints the raw answer if it got
    // something else.
    ASSERT_TRUE(got.is_object()) << text.toStdString();
    // "cancelled" is accepted as input but reads back as "completed", and "urgent" reads back as
    // "high".
    EXPECT_EQ(got["data"]["status"], "completed");
    EXPECT_EQ(got["data"]["priority"], "high");
    EXPECT_TRUE(got["data"]["dueDate"].is_null());

}

TEST_F(TaskToolTest, CurrentTaskReadsThePageKey)
{
    // The history is one instance for the whole process, so entries left by earlier code must go
    // before the route is set.
    GlobalRouteHistoryService::resetForTesting();
    // No parameters are passed along, so the tool has to take the task id from the end of the
    // route.
    GlobalRouteHistoryService::instance().initializeWithRoute(QStringLiteral("/task/detail/") + kTask);
    const QString currentText = callText(QStringLiteral("current_task"), base::Json::object());
    const base::Json current = base::parseJson(currentText);
    ASSERT_TRUE(current.is_object()) << currentText.toStdString();
    EXPECT_EQ(current["data"]["taskId"], base::toStd(kTask));
    // The open task is reported as "in_progress", though get_task calls the same unchanged seed
    // "pending".
    EXPECT_EQ(current["data"]["status"], "in_progress");
}

// The calls pass the item id and no note id, so the item alone decides between creating and
// updating.
TEST_F(TaskToolTest, SecondNoteCallUpdatesTheSameEntry)
{
    const base::Json args{{"taskNodeId", base::toStd(kItem)}, {"content", "第一段"}};
    const base::Json first = base::parseJson(callText(QStringLiteral("create_task_note"), args));
    const base::Json second = base::parseJson(callText(QStringLiteral("create_task_note"), {{"taskNodeId", base::toStd(kItem)}, {"content", "# 新\n\n正文"}}));
    EXPECT_EQ(first["message"], "笔记创建成功");
    EXPECT_EQ(second["message"], "笔记更新成功");
    EXPECT_EQ(first["data"]["noteId"], second["data"]["noteId"]);
    const base::Json read = base::parseJson(callText(QStringLiteral("query_task_note"), {{"taskNodeId", base::toStd(kItem)}}));
    // The second text replaces the first rather than being appended, and heading, blank line and
    // paragraph come back as the Markdown that was sent.
    EXPECT_EQ(read["data"]["content"], "# 新\n\n正文");
}

// The item list the lookup used to search holds 500 entries; an item past
// them is still found by its id.
TEST_F(TaskToolTest, ItemLookupFindsItemsBeyondTheFirstFiveHundred)
{
    QList<TaskService::Node> newer;
    // 501 is one more than the 500 entries of the list, so these nodes alone overfill it.
    for (int i = 0; i < 501; ++i) {
        TaskService::Node n;
        n.taskId = kTask;
        n.name = QStringLiteral("n%1").arg(i);
        n.isCompleted = false;
        // Later than the seeded item's 2024 date, so in a list sorted newest first that item comes
        // 502nd.
        n.createTime = at("2025-01-01T00:00:00");
        newer.append(n);
    }
    // Writes one batch straight into the store at databasePath() instead of making 501 tool calls.
    wait(local_store::LocalZoltTaskService::getInstance(databasePath()).batchInsertTaskNodes(newer));
    const QString text = callText(QStringLiteral("complete_task_item"), {{"itemId", base::toStd(kItem)}});
    EXPECT_EQ(text, QStringLiteral("{\"success\":true,\"data\":{\"itemId\":\"%1\"},\"message\":\"任务项已完成\"}").arg(kItem));
    // With completed items left out, the seeded one must be absent. This shows that the completion
    // was stored and not just reported.
    const base::Json tree = base::parseJson(callText(QStringLiteral("query_task_tree"), {{"taskId", base::toStd(kTask)}, {"includeCompleted", false}}));
    for (const auto &item : tree["data"]["items"])
        EXPECT_NE(item["itemId"], base::toStd(kItem));
}

} // namespace
} // namespace tavrio::test
