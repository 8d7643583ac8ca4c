#include "agent/src/agent/adapter/session_history.h"
#include "agent/src/agent/tool/builtin/confirm_tool.h"
#include "agent/src/agent/tool/builtin/end_tool.h"
#include "agent/src/agent/tool/builtin/project_list_tool.h"
#include "agent/src/agent/tool/builtin/query_conversation_history_tool.h"
#include "agent/src/agent/tool/builtin/schedule_task_tool.h"
#include "agent/src/agent/tool/builtin/send_file_message_tool.h"
#include "agent/src/persistence/state_error.h"
#include "agent/tests/agent_test_support.h"

#include "base/error.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace agent::test {
namespace {

using base::test::wait;
using tool::ToolResult;

ToolResult run(AgentTool &t, base::Json args)
{
    return wait(t.execute(std::move(args)));
}

// --- schedule_task -------------------------------------------------------

class ScheduleTaskToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tool.onCreateTask = [this](base::Json task) -> QCoro::Task<base::Json> {
            created << task;
            const QString schedule = QString::fromStdString(task["schedule"].get<std::string>());
            if (schedule == QLatin1String("PT30S"))
                throw std::invalid_argument("非法的 Duration 表达式: PT30S");
            co_return base::Json{{"taskId", "t-1"},
                                 {"name", task["name"]},
                                 {"taskType", task["taskType"]},
                                 {"schedule", task["schedule"]},
                                 {"nextExecutionAt", "2026-01-02T09:00:00.000"}};
        };
        tool.onListTasks = [this]() -> QCoro::Task<QList<base::Json>> { co_return QList<base::Json>(listed); };
        tool.onCancelTask = [](QString id) -> QCoro::Task<bool> {
            if (id == QLatin1String("boom"))
                throw base::Error(QStringLiteral("数据库未初始化"));
            co_return id != QLatin1String("gone");
        };
    }
    ScheduleTaskTool tool;
    QList<base::Json> created;
    QList<base::Json> listed;
};

TEST_F(ScheduleTaskToolTest, CreatePassesTheMapAndReportsTheStoredTask)
{
    const auto r = run(tool, {{"action", "create"},
                              {"schedule", "0 9 * * 1-5"},
                              {"name", "日报"},
                              {"repeatType", "once"},
                              {"message", "汇报"}});
    ASSERT_FALSE(r.isError);
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0], base::Json({{"name", "日报"},
                                      {"message", "汇报"},
                                      {"schedule", "0 9 * * 1-5"},
                                      {"taskType", "reminder"},
                                      {"repeatType", "once"}}));
    EXPECT_EQ(r.content,
              QStringLiteral("✅ Scheduled task created successfully.\nTask ID: t-1\nName: 日报\nType: reminder\n"
                             "Schedule: 0 9 * * 1-5\nNext execution: 2026-01-02T09:00:00.000\n\n"
                             "The task is now registered. It will be executed automatically at the scheduled time — "
                             "no further action needed now."));
    ASSERT_TRUE(r.metadata);
    EXPECT_EQ((*r.metadata)["taskId"], "t-1");

    // No message: the name stands in; no name either: the default name.
    ASSERT_FALSE(run(tool, {{"action", "create"}, {"schedule", "PT1H"}, {"name", "喝水"}}).isError);
    EXPECT_EQ(created[1]["message"], "喝水");
    EXPECT_FALSE(created[1].contains("repeatType"));
    ASSERT_FALSE(run(tool, {{"action", "create"}, {"schedule", "P1D"}, {"taskType", "task"}}).isError);
    EXPECT_EQ(created[2]["name"], "Scheduled task");
    EXPECT_EQ(created[2]["message"], "Scheduled task");
    EXPECT_EQ(created[2]["taskType"], "task");
}

TEST_F(ScheduleTaskToolTest, FailuresAndMissingOperations)
{
    const std::pair<base::Json, const char *> cases[] = {
        {base::Json::object(), "action is required. Use \"create\", \"list\", \"cancel\", or \"delete\"."},
        {{{"action", "pause"}}, "Unknown action: pause. Use \"create\", \"list\", \"cancel\", or \"delete\"."},
        {{{"action", "create"}, {"message", "m"}}, "schedule is required"},
        {{{"action", "create"}, {"schedule", "PT30S"}}, "Failed to create task: 非法的 Duration 表达式: PT30S"},
        {{{"action", "delete"}}, "taskId is required for cancel action"},
        {{{"action", "cancel"}, {"taskId", "gone"}}, "Task gone not found."},
        {{{"action", "cancel"}, {"taskId", "boom"}}, "Failed to delete task: 数据库未初始化"},
    };
    for (const auto &[args, text] : cases) {
        const auto r = run(tool, args);
        EXPECT_TRUE(r.isError) << args.dump();
        EXPECT_EQ(r.content, QString::fromUtf8(text)) << args.dump();
    }
    EXPECT_EQ(run(tool, {{"action", "delete"}, {"taskId", "x"}}).content, QStringLiteral("Task x has been deleted."));

    ScheduleTaskTool bare;
    EXPECT_EQ(run(bare, {{"action", "create"}, {"schedule", "PT1H"}}).content,
              QStringLiteral("Scheduled task service is not available (onCreateTask is null)"));
    EXPECT_EQ(run(bare, {{"action", "list"}}).content, QStringLiteral("Scheduled task service is not available"));
    EXPECT_EQ(run(bare, {{"action", "cancel"}, {"taskId", "x"}}).content,
              QStringLiteral("Scheduled task service is not available"));
    EXPECT_THROW(run(bare, {{"action", 3}}), TypeError);
}

TEST_F(ScheduleTaskToolTest, ListShowsEveryTaskWithFallbacks)
{
    EXPECT_EQ(run(tool, {{"action", "list"}}).content, QStringLiteral("No scheduled tasks found."));
    listed = {base::Json{{"taskId", "a"},
                         {"name", "日报"},
                         {"schedule", "PT1H"},
                         {"nextExecutionAt", "2026-01-02T09:00:00.000"},
                         {"enabled", true}},
              base::Json{{"taskId", "b"}, {"name", "旧"}, {"schedule", "0 9 * * *"}, {"enabled", false}},
              base::Json{{"taskId", "c"},
                         {"name", "周报"},
                         {"schedule", "P1D"},
                         {"enabled", true},
                         {"lastExecutionResult", "failed"},
                         {"lastExecutionError", "员工不存在或已删除"}}};
    EXPECT_EQ(
        run(tool, {{"action", "list"}}).content,
        QStringLiteral("📋 Scheduled tasks:\n  • [a] 日报 | PT1H | next: 2026-01-02T09:00:00.000 | enabled: true\n"
                       "  • [b] 旧 | 0 9 * * * | next: N/A | enabled: false\n"
                       "  • [c] 周报 | P1D | next: N/A | enabled: true | last run: failed (员工不存在或已删除)\n"));
}

// --- project_list --------------------------------------------------------

class ProjectListToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::Clock::setCurrentForTesting(&clock);
        projects = {base::Json{{"uuid", "p1"},
                               {"title", "Tavrio"},
                               {"description", "桌面应用"},
                               {"workPath", "/src/tavrio"},
                               {"gitUrl", "git@example.org:t.git"},
                               {"createTime", localMs(2024, 3, 5, 7, 9)},
                               {"updateTime", localMs(2025, 12, 31, 23, 59)}},
                    base::Json{{"uuid", "p2"}}};
        tool.listProjects = [this]() -> QCoro::Task<QList<base::Json>> { co_return QList<base::Json>(projects); };
        tool.searchProjects = [this](QString keyword) -> QCoro::Task<QList<base::Json>> {
            searched << keyword;
            co_return keyword == QLatin1String("none") ? QList<base::Json>{} : QList<base::Json>{projects[0]};
        };
        tool.getProject = [this](QString uuid) -> QCoro::Task<std::optional<base::Json>> {
            for (const auto &p : projects) {
                if (p["uuid"] == uuid.toStdString())
                    co_return p;
            }
            co_return std::nullopt;
        };
    }
    void TearDown() override { base::Clock::setCurrentForTesting(nullptr); }
    qint64 localMs(int y, int mo, int d, int h, int mi) const
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), clock.zone()).toMSecsSinceEpoch();
    }

    base::FixedClock clock{0, QTimeZone("Asia/Shanghai")};
    ProjectListTool tool;
    QList<base::Json> projects;
    QStringList searched;
};

TEST_F(ProjectListToolTest, ListSearchAndDetailMarkTheCurrentProject)
{
    const QString lines = QStringLiteral(
        "1. **Tavrio**%1\n   - UUID: p1\n   - 路径: /src/tavrio\n   - 描述: 桌面应用\n2. **未命名**\n   - UUID: p2");
    EXPECT_EQ(run(tool, {{"action", "list"}}).content,
              QStringLiteral("## 项目列表（共 2 个）\n\n") + lines.arg(QString()));
    tool.getCurrentProjectUuid = [] { return std::optional<QString>(QStringLiteral("p1")); };
    EXPECT_EQ(run(tool, {{"action", "list"}}).content,
              QStringLiteral("## 项目列表（共 2 个）\n\n") + lines.arg(QStringLiteral(" ← 当前项目")));
    EXPECT_EQ(run(tool, {{"action", "search"}, {"keyword", "%"}}).content,
              QStringLiteral("## 搜索结果：\"%\"（共 1 个）\n\n1. **Tavrio** ← 当前项目\n   - UUID: p1\n   - 路径: "
                             "/src/tavrio\n   - 描述: 桌面应用"));
    EXPECT_EQ(searched, QStringList{QStringLiteral("%")});
    EXPECT_EQ(run(tool, {{"action", "search"}, {"keyword", "none"}}).content,
              QStringLiteral("未找到匹配 \"none\" 的项目。"));
    EXPECT_EQ(run(tool, {{"action", "detail"}, {"project_uuid", "p1"}}).content,
              QStringLiteral(
                  "## 项目详情\n\n- 名称: Tavrio（当前项目）\n- UUID: p1\n- 描述: 桌面应用\n- 工作路径: /src/tavrio\n"
                  "- Git URL: git@example.org:t.git\n- 创建时间: 2024-03-05 07:09\n- 更新时间: 2025-12-31 23:59"));
    EXPECT_EQ(run(tool, {{"action", "detail"}, {"project_uuid", "p2"}}).content,
              QStringLiteral("## 项目详情\n\n- 名称: 未命名\n- UUID: p2"));
}

TEST_F(ProjectListToolTest, ErrorsAndEmptyList)
{
    const std::pair<base::Json, const char *> cases[] = {
        {base::Json::object(), "action is required"},
        {{{"action", "all"}}, "Unknown action: all. Use \"list\", \"search\", or \"detail\"."},
        {{{"action", "search"}}, "search 操作需要提供 keyword 参数。"},
        {{{"action", "detail"}}, "detail 操作需要提供 project_uuid 参数。"},
        {{{"action", "detail"}, {"project_uuid", "deleted"}}, "未找到项目: deleted"},
    };
    for (const auto &[args, text] : cases) {
        const auto r = run(tool, args);
        EXPECT_TRUE(r.isError);
        EXPECT_EQ(r.content, QString::fromUtf8(text));
    }
    ProjectListTool bare;
    EXPECT_EQ(run(bare, {{"action", "list"}}).content, QStringLiteral("项目列表功能未初始化"));
    EXPECT_EQ(run(bare, {{"action", "search"}, {"keyword", "k"}}).content, QStringLiteral("项目搜索功能未初始化"));
    EXPECT_EQ(run(bare, {{"action", "detail"}, {"project_uuid", "p"}}).content, QStringLiteral("项目详情功能未初始化"));
    projects.clear();
    const auto empty = run(tool, {{"action", "list"}});
    EXPECT_FALSE(empty.isError);
    EXPECT_EQ(empty.content, QStringLiteral("当前设备没有可用项目。"));
}

// --- query_conversation_history ------------------------------------------

class HistoryToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::Clock::setCurrentForTesting(&clock);
        for (int seq = 0; seq < 30; ++seq) {
            const MessageRole role = seq % 3 == 0   ? MessageRole::user
                                     : seq % 3 == 1 ? MessageRole::assistant
                                                    : MessageRole::tool;
            ChatMessage m;
            m.id = QStringLiteral("m%1").arg(seq);
            m.employeeId = QStringLiteral("E");
            m.role = role;
            m.seq = seq;
            m.content = seq == 7   ? QString(501, u'长')
                        : seq == 8 ? QString(500, u'满')
                                   : QStringLiteral("消息 %1").arg(seq);
            m.createdAt = base::DateTime::fromMs(1'700'000'000'000 + seq * 1000);
            history.addMessage(QStringLiteral("D"), m);
        }
        tool.employeeId = QStringLiteral("E");
        tool.queryHistory = [this](QueryConversationHistoryTool::Query q) -> QCoro::Task<base::Json> {
            queries << q.limit;
            co_return QueryConversationHistoryTool::querySession(&history, q);
        };
    }
    void TearDown() override { base::Clock::setCurrentForTesting(nullptr); }
    base::Json answer(base::Json args)
    {
        const auto r = run(tool, std::move(args));
        EXPECT_FALSE(r.isError) << r.content.toStdString();
        return base::Json::parse(r.content.toStdString());
    }

    base::FixedClock clock{qint64(1'700'000'000'000) * 1000, QTimeZone("UTC")};
    SessionHistory history{QStringLiteral("E")};
    QueryConversationHistoryTool tool;
    QList<int> queries;
};

TEST_F(HistoryToolTest, LimitsParseAndClamp)
{
    const std::pair<base::Json, int> cases[] = {
        {base::Json::object(), 20}, {{{"limit", 500}}, 100}, {{{"limit", "30"}}, 30},
        {{{"limit", -1}}, 20},      {{{"limit", "x"}}, 20},
    };
    for (const auto &[args, limit] : cases) {
        queries.clear();
        const base::Json out = answer(args);
        ASSERT_EQ(queries, QList<int>{limit}) << args.dump();
        EXPECT_EQ(out["messages"].size(), size_t(std::min(limit, 30))) << args.dump();
        EXPECT_EQ(out["total"], 30);
        EXPECT_EQ(out["hasMore"], limit < 30);
    }
    const QString none = QStringLiteral(
        R"({"messages":[],"total":0,"hasMore":false,"message":"未找到匹配的历史消息"})");
    EXPECT_EQ(run(tool, {{"limit", 0}}).content, none);
    EXPECT_EQ(run(tool, {{"offset", 40}}).content, none);
}

TEST_F(HistoryToolTest, FiltersAndTheCompactJson)
{
    const base::Json tools = answer({{"role", "tool"}, {"beforeSeq", 10}});
    QList<int> seqs;
    for (const auto &m : tools["messages"])
        seqs << m["seq"].get<int>();
    EXPECT_EQ(seqs, (QList<int>{2, 5, 8}));

    const auto page = run(tool, {{"keyword", "消息 2"}, {"afterSeq", 20}, {"limit", 1}});
    EXPECT_EQ(page.content, QStringLiteral(R"({"messages":[{"seq":21,"role":"user","content":"消息 21","createdAt":")")
                                + base::DateTime::fromMs(1'700'000'021'000).toIso8601()
                                + QStringLiteral(R"("}],"total":9,"hasMore":true})"));

    const base::Json longOnes = answer({{"afterSeq", 6}, {"beforeSeq", 9}});
    ASSERT_EQ(longOnes["messages"].size(), 2u);
    EXPECT_EQ(QString::fromStdString(longOnes["messages"][0]["content"].get<std::string>()),
              QString(500, u'长') + QStringLiteral("..."));
    EXPECT_EQ(QString::fromStdString(longOnes["messages"][1]["content"].get<std::string>()), QString(500, u'满'));
    EXPECT_THROW(run(tool, {{"beforeSeq", "10"}}), TypeError);
}

TEST_F(HistoryToolTest, MissingFieldsAndFailedQueries)
{
    QueryConversationHistoryTool bare;
    EXPECT_EQ(run(bare, base::Json::object()).content, QStringLiteral("错误: 未设置 employeeId"));
    bare.employeeId = QStringLiteral("E");
    EXPECT_EQ(run(bare, base::Json::object()).content, QStringLiteral("错误: 查询功能未初始化"));
    bare.queryHistory = [](QueryConversationHistoryTool::Query) -> QCoro::Task<base::Json> {
        throw base::Error(QStringLiteral("会话不存在"));
        co_return base::Json();
    };
    EXPECT_EQ(run(bare, base::Json::object()).content, QStringLiteral("查询历史消息失败: 会话不存在"));
    EXPECT_EQ(QueryConversationHistoryTool::querySession(nullptr, {}),
              base::Json({{"messages", base::Json::array()}, {"total", 0}, {"hasMore", false}}));
}

// --- confirm and end ----------------------------------------------------

TEST(ConfirmToolTest, ValidationTable)
{
    ConfirmTool tool;
    tool.onConfirmRequest = [](AgentConfirmRequest) -> QCoro::Task<QString> { co_return QStringLiteral("a"); };
    const base::Json a{{"key", "a"}, {"label", "甲"}};
    const base::Json b{{"key", "b"}, {"label", "乙"}};
    const std::pair<base::Json, const char *> cases[] = {
        {{{"message", "m"}, {"options", {a, b}}}, "title 不能为空"},
        {{{"title", "t"}, {"options", {a}}}, "options 至少需要2个选项"},
        {{{"title", "t"}}, "options 至少需要2个选项"},
        {{{"title", "t"}, {"options", {a, a}}}, "options 中的 key 不能重复"},
        {{{"title", "t"}, {"options", {a, b}}, {"defaultOption", "c"}}, "defaultOption \"c\" 不在 options 中"},
        {{{"title", "t"}, {"options", {a, {{"key", "b"}}}}}, "options 格式错误: label: expected text"},
        {{{"title", "t"}, {"options", {a, "b"}}}, "options 格式错误: record map is not an object"},
    };
    for (const auto &[args, text] : cases) {
        const auto r = run(tool, args);
        EXPECT_TRUE(r.isError) << args.dump();
        EXPECT_EQ(r.content, QString::fromUtf8(text));
    }
    ConfirmTool bare;
    EXPECT_EQ(run(bare, {{"title", "t"}, {"options", {a, b}}}).content,
              QStringLiteral("confirm 工具未初始化（回调未注入）"));
}

TEST(ConfirmToolTest, AnswerPathAndDistinctIds)
{
    ConfirmTool tool;
    QList<AgentConfirmRequest> asked;
    QString next = QStringLiteral("b");
    tool.onConfirmRequest = [&](AgentConfirmRequest request) -> QCoro::Task<QString> {
        asked << request;
        if (next == QLatin1String("!"))
            throw base::Error(QStringLiteral("Agent disposed"));
        co_return next;
    };
    const base::Json args{
        {"title", "部署"},
        {"message", "选方案"},
        {"options", {{{"key", "a"}, {"label", "甲"}, {"description", "慢"}}, {{"key", "b"}, {"label", "乙"}}}},
        {"defaultOption", "a"}};
    const auto chosen = run(tool, args);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(chosen.content, QStringLiteral("用户选择了: 乙 (key: b)"));
    EXPECT_EQ(*chosen.metadata,
              base::Json(
                  {{"selectedOption", "b"}, {"selectedLabel", "乙"}, {"requestId", asked[0].requestId.toStdString()}}));
    const base::Json map = asked[0].toMap();
    EXPECT_EQ(map["options"][0], base::Json({{"key", "a"}, {"label", "甲"}, {"description", "慢"}}));
    EXPECT_EQ(map["defaultOption"], "a");
    EXPECT_EQ(AgentConfirmRequest::fromMap(map).toMap(), map);

    next = QStringLiteral("zzz");
    const auto unknown = run(tool, args);
    EXPECT_FALSE(unknown.isError);
    EXPECT_EQ(unknown.content, QStringLiteral("用户选择了未知选项: zzz"));
    next = QStringLiteral("!");
    EXPECT_EQ(run(tool, args).content, QStringLiteral("等待用户确认时出错: Agent disposed"));

    // Two questions in one millisecond get different ids.
    ASSERT_EQ(asked.size(), 3);
    EXPECT_TRUE(asked[0].requestId.startsWith(QStringLiteral("confirm_")));
    EXPECT_NE(asked[0].requestId, asked[1].requestId);
    EXPECT_NE(asked[1].requestId, asked[2].requestId);
}

TEST(EndToolTest, ContentOrReason)
{
    EndTool tool;
    EXPECT_EQ(run(tool, base::Json::object()).content, QStringLiteral("对话已结束: "));
    EXPECT_EQ(run(tool, {{"reason", "任务完成"}}).content, QStringLiteral("对话已结束: 任务完成"));
    EXPECT_EQ(run(tool, {{"reason", "r"}, {"content", "方案 A"}}).content, QStringLiteral("方案 A"));
    EXPECT_TRUE(tool.description().endsWith(QStringLiteral("通过content输出。\n\n")));
    EXPECT_EQ(tool.inputJsonSchema()["required"], base::Json::array());
}

// --- send_file_message -------------------------------------------------

TEST(SendFileMessageToolTest, ToolTextsAndFailures)
{
    SendFileMessageTool tool;
    EXPECT_TRUE(tool.requiresPermission());
    EXPECT_EQ(tool.permissionType(), QStringLiteral("file_read"));
    EXPECT_EQ(tool.permissionArgKey(), QStringLiteral("path"));
    EXPECT_EQ(run(tool, {{"path", "/x"}}).content, QStringLiteral("sendFileMessage 回调未注入，无法发送文件消息"));
    std::optional<QString> seenMime;
    tool.sendFileMessage = [&](QString path, std::optional<QString> mime) -> QCoro::Task<QString> {
        seenMime = mime;
        const ChatMessage m = co_await SendFileMessageTool::buildFileMessage(path, mime, QStringLiteral("E"),
                                                                             QStringLiteral("D"));
        co_return m.id;
    };
    EXPECT_EQ(run(tool, base::Json::object()).content, QStringLiteral("参数错误: path 不能为空"));
    const auto missing = run(tool, {{"path", "/nonexistent/report.pdf"}, {"mime_type", "x/y"}});
    EXPECT_TRUE(missing.isError);
    EXPECT_EQ(missing.content, QStringLiteral("发送文件消息失败: 文件不存在: /nonexistent/report.pdf"));
    EXPECT_EQ(seenMime, QStringLiteral("x/y"));

    base::test::TempHome home;
    const QString path = home.file(QStringLiteral("a.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hi");
    f.close();
    const auto sent = run(tool, {{"path", path.toStdString()}});
    ASSERT_FALSE(sent.isError);
    EXPECT_TRUE(sent.content.startsWith(QStringLiteral("文件消息已发送成功。\n- 文件路径: ") + path
                                        + QStringLiteral("\n- 消息ID: ")));
    EXPECT_TRUE(sent.content.endsWith(QStringLiteral("\n用户可以在聊天界面中看到并下载该文件。")));
}

TEST(SendFileMessageToolTest, FileMessageFactsAndStreamedHash)
{
    base::test::TempHome home;
    // Bigger than one read block, so the hash is built from several.
    const QString big = home.file(QStringLiteral("report.PDF"));
    QByteArray expected;
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (int i = 0; i < 300; ++i) {
            const QByteArray block(64 * 1024, char('a' + i % 26));
            f.write(block);
            hash.addData(block);
        }
        expected = hash.result().toHex();
    }
    const ChatMessage m = wait(
        SendFileMessageTool::buildFileMessage(big, std::nullopt, QStringLiteral("E"), QStringLiteral("D")));
    EXPECT_EQ(m.role, MessageRole::assistant);
    EXPECT_EQ(m.type, QStringLiteral("file"));
    EXPECT_EQ(m.content, QStringLiteral("report.PDF"));
    EXPECT_EQ(m.deviceId, QStringLiteral("D"));
    const base::Json meta = *m.metadata;
    EXPECT_EQ(meta["fileName"], "report.PDF");
    EXPECT_EQ(meta["fileSize"], 300 * 64 * 1024);
    EXPECT_EQ(meta["fileHash"], expected.toStdString());
    EXPECT_EQ(meta["filePath"], big.toStdString());
    EXPECT_EQ(meta["fromDeviceId"], "D");
    EXPECT_EQ(meta["mimeType"], "application/pdf");
    EXPECT_NE(meta["fileId"], base::Json(m.id.toStdString()));
    if (const QString tool = QStandardPaths::findExecutable(QStringLiteral("sha256sum")); !tool.isEmpty()) {
        QProcess p;
        p.start(tool, {big});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.readAllStandardOutput().left(64), expected);
    }

    const QString bin = home.file(QStringLiteral("data.bin"));
    QFile f(bin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const ChatMessage empty = wait(
        SendFileMessageTool::buildFileMessage(bin, std::nullopt, QStringLiteral("E"), QStringLiteral("D")));
    EXPECT_FALSE(empty.metadata->contains("mimeType"));
    EXPECT_EQ((*empty.metadata)["fileHash"], "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    const std::pair<const char *, const char *> mimes[] = {
        {"a.jpg", "image/jpeg"},
        {"a.JPEG", "image/jpeg"},
        {"b.md", "text/markdown"},
        {"c.tar.zip", "application/zip"},
        {"d.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"}};
    for (const auto &[name, mime] : mimes)
        EXPECT_EQ(SendFileMessageTool::mimeTypeFor(QString::fromLatin1(name)), QString::fromLatin1(mime)) << name;
    EXPECT_FALSE(SendFileMessageTool::mimeTypeFor(QStringLiteral("Makefile")));
}

} // namespace
} // namespace agent::test
