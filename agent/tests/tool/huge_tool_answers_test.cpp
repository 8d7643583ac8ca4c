/*
 * Sends huge files, outputs, pages and arguments through each tool of a complete agent and checks
 * that what comes back stays small. A table of rows names the tool, its arguments and the text its
 * answer must contain. For one row, a loopback model server asks for the tool, the agent runs it,
 * sends the answer with the next request and stores it; the test measures memory and event loop
 * stalls on the way. It then restarts the agent and compares the stored answer with the sent one.
 * A second test holds the table against the agent's own tool list.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/agent/tool/builtin/regular_file.h"
#include "agent/src/agent/tool/builtin/schedule_task_tool.h"
#include "agent/src/agent/tool/builtin/web_address_guard.h"
#include "agent/src/agent/tool/builtin/web_tool_settings.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/tool_answer_bound.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/persistence/stores/employee_store.h"
#include "agent/src/persistence/stores/skill_store.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "agent/tests/tool/loop_stall.h"

#include "base/console.h"
#include "base/testing/resident_memory.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>

#include <functional>
#include <map>
#include <set>

namespace agent::test {
namespace {

using Reply = FakeLlmServer::Reply;

// What a row may take on its way to its answer: one bounded answer, its
// request and its stored row, a piece of the source, the model's huge
// argument parsed. Reading any source of a row whole takes gigabytes.
constexpr qint64 kGrowthBound = qint64(256) << 20;
// The longest the event loop may stay away: a huge source read, decoded or
// stored on it takes seconds; a busy machine's own stalls stay below this.
constexpr qint64 kStallBoundMs = 2000;
// A huge argument of the model: twice what one answer may be, a quarter of
// what one reply may carry.
constexpr qsizetype kHugeArgument = 1024 * 1024;
// Expected by rows of many different tools whose own code gives no notice of a cut; the other rows
// name a text specific to their tool.
const QString kCutByTheNet = QStringLiteral("[结果过长，已截断: 共 ");
// These two marks let answer() tell who is asking the model. The first must occur in the prompt a
// sub-agent gets, the second is written into SKILL.md by SetUp. Without a match, such a request
// would use up a reply meant for the turn itself.
const QString kSubAgentMark = QStringLiteral("你是一个子 Agent");
const QString kSkillMark = QStringLiteral("巨量技能回答");

std::string pathText(const QString &path)
{
    return path.toStdString();
}

// One-byte characters only, so 1048576 is the length in characters and in UTF-8 bytes alike.
QString huge(char c = 'x')
{
    return QString(kHugeArgument, QLatin1Char(c));
}

Reply textReply(const QString &text)
{
    // Streamed like a provider's reply: one piece with the whole text, one with the finish reason,
    // then the end mark.
    const base::Json chunk{{"choices", {{{"index", 0}, {"delta", {{"content", text.toStdString()}}}}}}};
    return Reply{200, FakeLlmServer::sse({QByteArray::fromStdString(chunk.dump()),
                                          R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
}

Reply callReply(const QString &tool, const base::Json &arguments)
{
    // The arguments travel as a string holding JSON, not as a nested object, so they are dumped
    // here and again with the chunk. The agent has to parse them a second time.
    const base::Json call{{"index", 0},
                          {"id", "call_huge"},
                          {"type", "function"},
                          {"function", {{"name", tool.toStdString()}, {"arguments", arguments.dump()}}}};
    const base::Json chunk{{"choices", {{{"index", 0}, {"delta", {{"tool_calls", {call}}}}}}}};
    return Reply{
        200, FakeLlmServer::sse({QByteArray::fromStdString(chunk.dump()),
                                 R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"})};
}

// Writes `size` bytes made of `piece` again and again.
void writeRepeated(const QString &path, const QByteArray &piece, qint64 size, const QByteArray &tail = {})
{
    // The asserts in here are fatal only for this function; the caller goes on after a failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The block holds whole pieces, so the pattern runs on unbroken from one block to the next.
    // For the 11 byte line it grows to 95326 pieces, 1048586 bytes.
    QByteArray block;
    while (block.size() < (1 << 20))
        block += piece;
    // The size includes the tail: 64 MiB with the 17 byte tail gives 67108847 repeated bytes and
    // then the tail. The last block is cut to fit, even in the middle of a piece.
    for (qint64 written = 0; written < size - tail.size();) {
        const qint64 n = std::min<qint64>(block.size(), size - tail.size() - written);
        ASSERT_EQ(file.write(block.constData(), n), n);
        written += n;
    }
    file.write(tail);
}

// Row's functions take the fixture by reference, and the fixture's rows() returns Row, so one of
// the two has to be declared ahead.
class HugeToolAnswersTest;

struct Row
{
    const char *name; // the case
    QString tool;
    const char *source; // what is huge
    // A function rather than a value, because rows exist before any fixture does, while paths and
    // the page's port are known only inside a running test.
    std::function<base::Json(HugeToolAnswersTest &)> arguments;
    QString says; // what the answer says it left out
    // Empty for most rows; the test then makes up a short message that names the tool.
    std::function<QString(HugeToolAnswersTest &)> message = {};
};

// The agent of one employee on dev-a, with every tool the app gives it: the
// built-in table, a folder skill, a config skill and an MCP server of our own
// (stdio), its model the loopback provider. Each row talks to a fresh
// employee, so its turn, its stored rows and its restart are its own.
class HugeToolAnswersTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        // These services are shared by the whole process, so what an earlier test left in them is
        // dropped before the new database is opened.
        DatabaseManager::resetForTesting();
        MessageStoreServiceImpl::resetForTesting();
        GlobalSkillManagerImpl::resetForTesting();
        QDir().mkpath(home.file("db"));
        base::test::wait(DatabaseManager::getInstance("dev-a").initialize(home.file("db")));
        skillsDir = home.file(QStringLiteral("storage/skills/folder"));
        // Removes a plain file or link at this path, which would block mkpath; a real folder is
        // left as it is.
        QFile::remove(skillsDir);
        QDir().mkpath(skillsDir + QStringLiteral("/huge_skill"));
        // The prompt carries kSkillMark, so the request this skill makes to the model is
        // recognised and gets a huge answer.
        QFile skill(skillsDir + QStringLiteral("/huge_skill/SKILL.md"));
        ASSERT_TRUE(skill.open(QIODevice::WriteOnly));
        skill.write(
            QStringLiteral("---\nname: huge_skill\ndescription: 回答\n---\n%1 {{content}}\n").arg(kSkillMark).toUtf8());
        // Closed explicitly so that the text is on disk before an agent reads the folder.
        skill.close();
        source = qEnvironmentVariable("TAVRIO_SOURCE_DIR");
        // Empty without node: the tests then skip, and start() leaves the MCP server out.
        node = QStandardPaths::findExecutable(QStringLiteral("node"));
        WebAddressGuard::setAllowLoopbackForTesting(true);
    }

    void TearDown() override
    {
        // The agent goes first, while the database and the services it uses still exist.
        stop();
        if (pagePeer.state() != QProcess::NotRunning) {
            pagePeer.kill();
            pagePeer.waitForFinished(5000);
        }
        // Reads the tools started off the event loop end before their files go.
        QThreadPool::globalInstance()->waitForDone();
        // Takes back the search page that the WebSearchEndlessPage row points at the local server.
        WebToolSettings::resetForTesting();
        WebAddressGuard::setAllowLoopbackForTesting(false);
        GlobalSkillManagerImpl::resetForTesting();
        MessageStoreServiceImpl::resetForTesting();
        DatabaseManager::resetForTesting();
        base::setConsoleSinkForTesting({});
    }

    QString peerScript() const { return source + QStringLiteral("/agent/tests/fakes/flooding_peer.js"); }

    // The server is started at the first call and prints its port as its first line, so the port
    // is known only after that line has been read. Later calls reuse the running process. If it
    // does not come up, the port stays 0 and the fetch fails.
    QString pageUrl()
    {
        if (pagePeer.state() == QProcess::NotRunning) {
            pagePeer.start(node, {peerScript(), QStringLiteral("http")});
            if (pagePeer.waitForStarted(10000) && pagePeer.waitForReadyRead(10000))
                pagePort = pagePeer.readLine().trimmed().toInt();
        }
        return QStringLiteral("http://127.0.0.1:%1/page").arg(pagePort);
    }

    // Requests of the skill and of the sub-agent are answered by their marks and take nothing from
    // the script. That keeps the script in step with the turn, whose requests consume it in order.
    Reply answer(const FakeLlmServer::Request &request)
    {
        const QString body = QString::fromUtf8(request.body);
        // What the model writes for a sub-agent and for a skill, not the turn's own script.
        if (body.contains(kSkillMark)) {
            // A skill's request gets one whole JSON body with a message, not a stream of deltas
            // like the others.
            const base::Json whole{{"choices",
                                    {{{"index", 0},
                                      {"message", {{"role", "assistant"}, {"content", huge('s').toStdString()}}},
                                      {"finish_reason", "stop"}}}}};
            return Reply{200, {QByteArray::fromStdString(whole.dump())}, {{"Content-Type", "application/json"}}};
        }
        if (body.contains(kSubAgentMark))
            return textReply(huge('s'));
        // The fallback keeps a surplus request from taking a reply out of an empty list.
        return script.isEmpty() ? textReply(QStringLiteral("多余的请求")) : script.takeFirst();
    }

    // Also serves as the restart: called again with the same employee, it saves the same ids and
    // builds a new agent over the database already filled.
    void start(const QString &employee)
    {
        AiEmployeeEntity entity;
        entity.uuid = employee;
        entity.name = QStringLiteral("助手");
        entity.currentDeviceId = QStringLiteral("dev-a");
        base::test::wait(EmployeeStore(DatabaseManager::getInstance("dev-a")).save(entity));
        AiEmployeeSkillEntity config;
        // The table knows this skill's tool as cfg_cfg-emp-, so the tool name must stop before the
        // part in which employees differ. Ids beginning with emp- are therefore needed: cfg-emp-1
        // and cfg-emp-tools both lead to that name.
        config.uuid = QStringLiteral("cfg-") + employee;
        config.employeeId = employee;
        config.name = QStringLiteral("回声");
        config.skillType = QStringLiteral("config");
        // The argument is inserted twice, so 1048576 characters come out as 2097152.
        config.config = QStringLiteral(R"({"prompt":"{{content}}{{content}}"})");
        base::test::wait(SkillStore(DatabaseManager::getInstance("dev-a")).save(config));

        auto adapter = std::make_shared<LlmChatAdapter>();
        adapter->configurePersistence(QStringLiteral("dev-a"), &MessageStoreServiceImpl::getInstance("dev-a"));
        agent = std::make_unique<AgentImpl>(adapter, QStringLiteral("dev-a"), employee);
        base::test::wait(agent->initialize(employee));
        base::test::wait(
            agent->setProvider(ProviderConfig::fromMap(base::Json{{"provider", "openai"},
                                                                  {"model", "gpt-4o"},
                                                                  {"apiKey", "sk-test"},
                                                                  {"baseUrl", server.baseUrl().toStdString()}})));
        SkillDeviceServices services;
        // The folder is captured by value, so the function does not depend on the fixture's
        // member.
        services.skillsDir = [dir = skillsDir] { return std::optional<QString>(dir); };
        agent->setSkillDeviceServices(services);
        base::test::wait(agent->warmup());
        // The server name big becomes part of the tool names, mcp_big_list_tools and
        // mcp_big_call_tool in the table.
        if (!node.isEmpty())
            base::test::wait(agent->setMcpConfigs(
                {McpServerConfig::stdio(QStringLiteral("big"), node,
                                        QStringList{peerScript(), QStringLiteral("stdio"), QStringLiteral("big")})
                     .toMap()}));
        // The person answers every question with "allow".
        agent->permissionManager().permissionRequestHandler =
            [](AgentPermissionRequest) -> QCoro::Task<PermissionDecision> { co_return PermissionDecision::allow; };
        // The schedule's own store lives with the device; what it lists here is stored huge.
        if (auto *tasks = dynamic_cast<ScheduleTaskTool *>(
                agent->toolRegistry().getTool(QStringLiteral("schedule_task")).get()))
            tasks->onListTasks = []() -> QCoro::Task<QList<base::Json>> {
                QList<base::Json> listed;
                // Three names of 1 MiB each make the list more than 3 MiB long.
                for (int i = 0; i < 3; ++i)
                    listed << base::Json{{"id", QStringLiteral("task-%1").arg(i).toStdString()},
                                         {"name", huge('t').toStdString()},
                                         {"message", "巨大的任务"},
                                         {"schedule", "*/5 * * * *"},
                                         {"enabled", true}};
                co_return listed;
            };
    }

    // May be called twice or without a start: the test stops the agent for its restart, and
    // TearDown stops whatever is left. Disposal is awaited before the object is destroyed.
    void stop()
    {
        if (!agent)
            return;
        base::test::wait(agent->dispose());
        agent.reset();
    }

    // One turn: the model asks for the tool, then answers "好"; a confirm
    // question is answered with its first option.
    void turn(const QString &text)
    {
        MessageInput input;
        input.content = text;
        base::test::wait(agent->sendMessage(input));
        QDeadlineTimer deadline(60000);
        // Idle alone does not end the turn; the processor must also have no message in hand.
        while (!(agent->status() == AgentStatus::idle && !agent->processor()->currentMessageId())) {
            // A confirm question holds the turn until it is answered, so it has to be served from
            // inside this loop.
            if (const auto confirm = agent->getPendingConfirmRequest())
                base::test::wait(agent->respondToConfirm(confirm->requestId, confirm->options.first().key));
            // Leaves only this function when the minute is over; the checks after the turn still
            // run.
            ASSERT_FALSE(deadline.hasExpired()) << "the turn did not end";
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    // The answer of the call as the model got it with the next request.
    QString answerSentToTheModel() const
    {
        if (server.requests.isEmpty())
            return {};
        const base::Json body = base::parseJson(server.requests.last().body);
        // The last tool message wins, so the result belongs to the newest call in the
        // conversation. With no request or no such message the text is empty.
        QString content;
        for (const base::Json &m : body["messages"])
            if (m.value("role", std::string()) == "tool")
                content = QString::fromStdString(m.value("content", std::string()));
        return content;
    }

    // Only builds the path; whoever writes there creates the folder first.
    QString file(const QString &name) const { return home.file(QStringLiteral("files/") + name); }

    // The sources, made once and shared by the rows that read them.
    QString gibibyteFile()
    {
        const QString path = file(QStringLiteral("sparse.bin"));
        if (!QFileInfo::exists(path)) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile sparse(path);
            // Growing an empty file by resize writes no data, so the gibibyte costs almost no disk
            // where sparse files are supported. It reads as zeros and has no line break.
            EXPECT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(1) << 30));
        }
        return path;
    }
    QString oneLineFile()
    {
        const QString path = file(QStringLiteral("one-line.txt"));
        // Exactly 67108864 bytes without a line break, the word to find standing 17 bytes before
        // the end.
        if (!QFileInfo::exists(path))
            writeRepeated(path, "a", qint64(64) << 20, "NEEDLE at the end");
        return path;
    }
    QString shortLinesFile()
    {
        const QString path = file(QStringLiteral("short-lines.txt"));
        // 134217728 bytes at 11 per line give 12201611 full lines and a last one of 7 characters.
        if (!QFileInfo::exists(path))
            writeRepeated(path, "0123456789\n", qint64(128) << 20);
        return path;
    }
    QString wideFolder()
    {
        const QString path = file(QStringLiteral("wide"));
        if (!QFileInfo::exists(path)) {
            QDir().mkpath(path);
            for (int i = 0; i < 600; ++i) {
                // Each name has 4 + 1 + 200 = 205 characters, within the usual limit of 255. The
                // 500 listed names alone make 102500 characters.
                QFile f(path + QStringLiteral("/%1-").arg(i, 4, 10, QLatin1Char('0')) + QString(200, u'n'));
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            }
        }
        return path;
    }
    QString repoWithHugeChange()
    {
        const QString path = file(QStringLiteral("repo"));
        if (!QFileInfo::exists(path)) {
            QDir().mkpath(path);
            const auto git = [&](const QStringList &args) {
                QProcess p;
                p.setWorkingDirectory(path);
                // Author data is passed with -c in front of the command, so the commit does not
                // depend on the machine's settings.
                p.start(QStringLiteral("git"), QStringList{QStringLiteral("-c"), QStringLiteral("user.email=t@t"),
                                                           QStringLiteral("-c"), QStringLiteral("user.name=t")}
                                                   + args);
                EXPECT_TRUE(p.waitForFinished(60000));
            };
            git({QStringLiteral("init"), QStringLiteral("-q")});
            writeRepeated(path + QStringLiteral("/big.txt"), "old line\n", 1024);
            git({QStringLiteral("add"), QStringLiteral(".")});
            git({QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("one")});
            // Rewritten after the commit and not staged, so the 64 MiB show up in a plain git
            // diff.
            writeRepeated(path + QStringLiteral("/big.txt"), "new line of the change\n", qint64(64) << 20);
        }
        return path;
    }
    QString projectWithHugeManifest()
    {
        const QString path = file(QStringLiteral("project"));
        if (!QFileInfo::exists(path)) {
            QDir().mkpath(path);
            QFile manifest(path + QStringLiteral("/package.json"));
            // Also sparse: its size alone must make the tool pass it over.
            EXPECT_TRUE(manifest.open(QIODevice::WriteOnly) && manifest.resize(qint64(1) << 30));
        }
        return path;
    }

    // Static because the test table is built while tests are registered, when no fixture object
    // exists.
    static std::vector<Row> rows();

    // Declared first and so destroyed last: the agent, the server and the page process are gone
    // before the home folder is removed.
    base::test::TempHome home;
    QList<Reply> script;
    // The handler reads script, which is declared before it and therefore outlives it. The agent
    // comes after the server and is destroyed first.
    FakeLlmServer server{[this](const FakeLlmServer::Request &request) { return answer(request); }};
    std::unique_ptr<AgentImpl> agent;
    QString skillsDir;
    QString source;
    QString node;
    QProcess pagePeer;
    int pagePort = 0;
};

// Builds values only. No file is made and no process started until a test calls a row's arguments.
std::vector<Row> HugeToolAnswersTest::rows()
{
    using Json = base::Json;
    return {
        {"EndSummary", "end", "the summary",
         [](auto &) {
        return Json{{"content", huge().toStdString()}};
         },
         kCutByTheNet},
        {"ConfirmLabel", "confirm", "an option's label",
         [](auto &) {
        // The options sit in the question itself, and turn() picks the first one, so the huge
        // label is the one chosen.
        return Json{{"title", "选"},
                    {"options", {{{"key", "a"}, {"label", huge().toStdString()}}, {{"key", "b"}, {"label", "否"}}}}};
         },
         kCutByTheNet},
        {"FileReadGibibyteWhole", "file_read", "a 1 GiB file read whole",
         [](auto &t) {
        // Zeros without a line break count as one line, and counting stops after 64 MB, hence "at
        // least 1 line".
        return Json{{"path", pathText(t.gibibyteFile())}};
         },
         QStringLiteral("文件至少 1 行（只统计了前 64.0 MB）")},
        {"FileReadLongLineWindow", "file_read", "a 64 MiB line in a window of five lines",
         [](auto &t) {
        // The window allows five lines but the file has one, so a limit on lines alone would
        // return all 64 MiB.
        return Json{{"path", pathText(t.oneLineFile())}, {"offset", 0}, {"limit", 5}};
         },
         QStringLiteral("[第 1 行过长，只显示了它的前 ")},
        {"FileReadShortLinesWindow", "file_read", "lines 10-20 of 128 MiB of short lines",
         [](auto &t) {
        // Offset 10 with limit 10 covers 10 to 19, so the answer has to name 20 as the place to go
        // on.
        return Json{{"path", pathText(t.shortLinesFile())}, {"offset", 10}, {"limit", 10}};
         },
         QStringLiteral("行未显示，使用 offset=20 继续读取]")},
        // A device is no regular file: it is refused before a byte is read.
        {"FileReadDeviceWhole", "file_read", "a device without end, read whole",
         [](auto &) {
        return Json{{"path", "/dev/zero"}};
         },
         notRegularFileText(QStringLiteral("/dev/zero"))},
        {"FileReadDeviceWindow", "file_read", "a window of a device without end",
         [](auto &) {
        // Giving an offset asks for a window instead of the whole file; the refusal must be the
        // same.
        return Json{{"path", "/dev/zero"}, {"offset", 1}};
         },
         notRegularFileText(QStringLiteral("/dev/zero"))},
        {"FileWriteContent", "file_write", "the content",
         [](auto &t) {
        // The argument is huge here and the answer short, so the row is about handling the content
        // in bounded memory.
        return Json{{"path", pathText(t.file("written.txt"))}, {"content", huge().toStdString()}};
         },
         QStringLiteral("文件写入成功: ")},
        {"FileListLongNames", "file_list", "600 long names",
         [](auto &t) {
        return Json{{"path", pathText(t.wideFolder())}};
         },
         QStringLiteral("[结果已截断] 列出了 500 条")},
        {"ContentSearchLongLine", "content_search", "a match at the end of a 64 MiB line",
         [](auto &t) {
        // The match lies 17 characters before the end, so showing the beginning of the line would
        // miss it.
        return Json{{"path", pathText(t.oneLineFile())}, {"pattern", "NEEDLE"}};
         },
         QStringLiteral("…[该行共 67108864 个字符，只显示了第 ")},
        {"CommandExecuteFlood", "command_execute", "64 MiB of output, all of it asked for",
         [](auto &) {
        // The model asks for the largest 32-bit number of bytes, and the tool still keeps 204800.
        // The zeros are turned into x to be printable.
        return Json{{"command", "head -c 67108864 /dev/zero | tr '\\0' x"}, {"maxOutputBytes", 2147483647}};
         },
         QStringLiteral("[stdout 已截断，共 204800 字符]")},
        {"BgCommandFlood", "bg_command", "64 MiB of output",
         [](auto &) {
        // All 67108864 characters are counted, although only the last 3000 are kept.
        return Json{{"action", "start"}, {"command", "head -c 67108864 /dev/zero | tr '\\0' y"}};
         },
         QStringLiteral("[stdout truncated, showing last 3000 chars of 67108864 total]")},
        {"GitDiffHuge", "git_operations", "a diff of 64 MiB",
         [](auto &t) {
        return Json{{"action", "diff"}, {"working_directory", pathText(t.repoWithHugeChange())}};
         },
         QStringLiteral("[Output truncated, total ")},
        {"FileInfoPath", "file_info", "the path",
         [](auto &t) {
        // A name of 1048576 characters is far over what a file system accepts, so reading the
        // status fails with an error instead of finding nothing.
        return Json{{"path", pathText(t.file(huge()))}};
         },
         QStringLiteral("获取文件信息失败: ")},
        {"FileCopyBigFile", "file_copy", "a 64 MiB file",
         [](auto &t) {
        // The answer is one short line; what counts is that 64 MiB are copied without being held
        // in memory.
        return Json{{"source", pathText(t.oneLineFile())}, {"destination", pathText(t.file("copy.txt"))}};
         },
         QStringLiteral("文件已复制: ")},
        {"FileDeletePath", "file_delete", "the path",
         [](auto &t) {
        return Json{{"path", pathText(t.file(huge()))}};
         },
         kCutByTheNet},
        {"DirectoryCreatePath", "directory_create", "the path",
         [](auto &t) {
        return Json{{"path", pathText(t.file(huge()))}};
         },
         kCutByTheNet},
        {"ScheduleTaskStored", "schedule_task", "the stored tasks",
         [](auto &) {
        // Lists the three tasks that start() supplies through onListTasks.
        return Json{{"action", "list"}};
         },
         kCutByTheNet},
        {"SubAgentSummary", "spawn_sub_agent", "the sub-agent's summary",
         [](auto &) {
        // The sub-agent's own request carries its mark, and answer() gives it the 1048576
        // characters named in the notice.
        return Json{{"task", "汇总"}};
         },
         QStringLiteral("[子 Agent 的结果过长，已截断: 共 1048576 个字符")},
        {"WebFetchEndlessPage", "web_fetch", "a page without end",
         [](auto &t) {
        // The page never ends, so only the tool's own stop after 4 MiB lets this row finish.
        return Json{{"url", t.pageUrl().toStdString()}};
         },
         QStringLiteral("[Response truncated, only the first 4194304 bytes of a longer body were read]")},
        {"WebSearchEndlessPage", "web_search_prime", "a result page without end",
         [](auto &t) {
        // The address is process-wide and has to be set before the turn starts.
        WebToolSettings::setSearchPageUrl(t.pageUrl());
        return Json{{"query", "巨大"}};
         },
         QStringLiteral("No search results found for: 巨大")},
        {"EnvInfoHugeManifest", "env_info", "a 1 GiB package.json",
         [](auto &t) {
        return Json{{"info_type", "project"}, {"query", pathText(t.projectWithHugeManifest())}};
         },
         QStringLiteral("Skipped package.json: larger than the 204800 bytes read")},
        {"FilePatchBigFile", "file_patch", "a 64 MiB file",
         [](auto &t) {
        // The text to replace does exist in the file, so the refusal comes from the size: 67108864
        // is over 16777216.
        return Json{{"path", pathText(t.oneLineFile())}, {"patches", {{{"old_text", "NEEDLE"}, {"new_text", "n"}}}}};
         },
         QStringLiteral("more than the 16777216 bytes file_patch edits")},
        {"CodeSymbolsBigFile", "code_symbols", "a 64 MiB file",
         [](auto &t) {
        return Json{{"path", pathText(t.oneLineFile())}};
         },
         QStringLiteral("文件超过 204800 字节的读取上限")},
        {"TodoTitle", "todo_manage", "a topic's title",
         [](auto &) {
        return Json{{"action", "add"}, {"title", huge().toStdString()}};
         },
         kCutByTheNet},
        {"SpecTitle", "spec_manage", "a spec's title",
         [](auto &) {
        return Json{{"action", "add"}, {"title", huge().toStdString()}};
         },
         kCutByTheNet},
        {"ProjectKeyword", "project_list", "the keyword",
         [](auto &) {
        return Json{{"action", "search"}, {"keyword", huge().toStdString()}};
         },
         kCutByTheNet},
        {"SendFileBigFile", "send_file_message", "a 64 MiB file",
         [](auto &t) {
        // Only the confirmation is expected back, none of the file's content.
        return Json{{"path", pathText(t.oneLineFile())}};
         },
         QStringLiteral("文件消息已发送成功。")},
        {"HistoryHugeQuestion", "query_conversation_history", "the stored question",
         [](auto &) {
        // The row's own message starts with the keyword and goes on for 1048576 characters, so the
        // tool finds the very question that started the turn and has to shorten it.
        return Json{{"keyword", "巨大的问题"}};
         },
         QStringLiteral("...\""), [](auto &) { return QStringLiteral("巨大的问题") + huge('q'); }},
        {"McpListManyTools", "mcp_big_list_tools", "3000 tools of a server", [](auto &) { return Json::object(); },
         QStringLiteral("[MCP工具列表已截断: 原始")},
        {"McpCallHugeAnswer", "mcp_big_call_tool", "an 8 MiB answer of a server",
         [](auto &) {
        // Of 8388608 characters only the first 8192 are passed on, and the notice names both
        // numbers.
        return Json{{"toolName", "anything"}, {"arguments", Json::object()}};
         },
         QStringLiteral("[MCP结果已截断: 原始8388608字符，仅返回前8192字符]")},
        {"FolderSkillHugeAnswer", "huge_skill", "a folder skill's answer",
         [](auto &) {
        return Json{{"content", "讲讲"}};
         },
         kCutByTheNet},
        {"ConfigSkillEcho", "cfg_cfg-emp-", "a config skill's echo of its argument",
         [](auto &) {
        return Json{{"content", huge().toStdString()}};
         },
         kCutByTheNet},
        };
}

// The rows come from the agent's own tool table: a tool it gains without a
// row below fails here.
TEST_F(HugeToolAnswersTest, EveryToolOfTheAgentHasARow)
{
    // Without node the MCP tools are missing from the agent, and their rows would look like
    // mistakes.
    if (node.isEmpty())
        GTEST_SKIP() << "node is not installed";
    start(QStringLiteral("emp-tools"));
    std::set<QString> tools;
    for (const auto &tool : agent->toolRegistry().tools())
        tools.insert(tool->name());
    // A set, because a tool may have several rows; file_read alone has five.
    std::set<QString> rowed;
    for (const Row &row : rows())
        rowed.insert(row.tool);
    // Checked in both directions: a tool without a row fails, and so does a row whose tool has
    // been renamed or removed.
    for (const QString &tool : tools)
        EXPECT_TRUE(rowed.count(tool)) << tool.toStdString() << " has no row";
    for (const QString &tool : rowed)
        EXPECT_TRUE(tools.count(tool)) << tool.toStdString() << " is no tool of the agent";
}

// The parameter is added in a class of its own, so the fixture stays usable for the plain test of
// the tool list.
class HugeToolAnswer : public HugeToolAnswersTest, public ::testing::WithParamInterface<Row>
{
};

// A tool with a huge source or a huge argument: the answer stays within one
// bound and says what it left out, the tool takes a bounded amount of memory
// and never holds the event loop, and the row is stored and reads back after
// a restart.
TEST_P(HugeToolAnswer, StaysWithinItsBoundWhateverTheModelAsks)
{
    if (node.isEmpty())
        GTEST_SKIP() << "node is not installed";
    const Row &row = GetParam();
    const QString employee = QStringLiteral("emp-1");
    start(employee);
    // Creates the row's source files or starts its server, so it has to come after start() and
    // before anything is measured.
    const base::Json arguments = row.arguments(*this);
    const QString message = row.message ? row.message(*this) : QStringLiteral("用一下 ") + row.tool;
    // The first request of the turn gets the call, the second the closing word.
    script = {callReply(row.tool, arguments), textReply(QStringLiteral("好"))};
    server.requests.clear();

    // Measuring starts only now, so building the sources and starting the agent do not count.
    base::test::PeakResident peak;
    LoopStall stall;
    turn(message);
    const qint64 longest = stall.longestMs();
    const qint64 growth = peak.growth();
    // end answers the person itself: its answer is the reply, and no request follows.
    const bool ends = row.tool == u"end";
    // Read before the requests are cleared and the agent is stopped.
    const QString sent = ends ? QString() : answerSentToTheModel();
    server.requests.clear();
    EXPECT_LT(growth, kGrowthBound);
    EXPECT_LT(longest, kStallBoundMs);

    // After a restart the turn reads back: the bounded answer as the model got it, and the reply.
    stop();
    start(employee);
    const QList<ChatMessage> stored = base::test::wait(
        MessageStoreServiceImpl::getInstance("dev-a").getMessagesWithDeviceId(QStringLiteral("dev-a"), employee));
    QString answer;
    QString reply;
    // Later messages replace earlier ones, so what remains is the last assistant text and the last
    // stored tool answer.
    for (const ChatMessage &m : stored) {
        if (m.toolResults && !m.toolResults->isEmpty())
            answer = m.toolResults->first().content;
        if (m.role == MessageRole::assistant && m.content)
            reply = *m.content;
    }
    EXPECT_LE(answer.size(), kToolAnswerMaxChars);
    EXPECT_TRUE(answer.contains(row.says))
        << answer.left(300).toStdString() << " … " << answer.right(300).toStdString();
    if (ends) {
        // Compared by hand so that a mismatch prints two lengths and not the whole long texts.
        EXPECT_TRUE(reply == answer) << reply.size() << " characters replied, " << answer.size() << " stored";
    } else {
        EXPECT_TRUE(sent == answer) << sent.size() << " characters sent, " << answer.size() << " stored";
        EXPECT_EQ(reply, QStringLiteral("好"));
    }
    // Asks the restarted agent itself, not the store, so its own loading of the conversation is
    // covered too.
    EXPECT_GE(base::test::wait(agent->getSessionMessages()).size(), 3);
}

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Tools, HugeToolAnswer, ::testing::ValuesIn(HugeToolAnswersTest::rows()),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

} // namespace
} // namespace agent::test
