/*
 * Loads skills into a real AgentImpl from a temporary skills folder and a database, and checks
 * which skills, tools, records and server processes result. A test usually lays down files in
 * skillsDir and records in the store, awaits warmup, setSkills or setMcpConfigs, and then reads
 * the agent's lists, its tool registry or the store. The other device is played by two callbacks
 * that log each call to rpcCalls or syncCalls and serve folders from syncServes. The model is
 * scripted and gives the same reply each time. Tests that talk to a running MCP server skip
 * themselves when it is not installed.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/persistence/stores/employee_store.h"
#include "agent/src/persistence/stores/skill_store.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/skill/mcp/mcp_skill.h"
#include "agent/src/utils/completer.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/core/core_test_support.h"
#include "agent/tests/fakes/scripted_chat_client.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>

#include <unistd.h>

namespace agent {
namespace {

using Json = base::Json;
// The agent, the adapter and the stores are all opened with these two ids. The JSON maps in the
// tests spell out "emp-1" literally, so a change here has to be made there too.
const QString kDevice = QStringLiteral("dev-1");
const QString kEmployee = QStringLiteral("emp-1");

// Root of the source tree, taken from the environment. It is empty when the variable is not set,
// and the golden files and the MCP server are then not found under it.
QString sourceRoot()
{
    return qEnvironmentVariable("TAVRIO_SOURCE_DIR");
}

// Path of the MCP test server, or an empty string if it cannot run here. Both the installed script
// and a node program on the PATH are needed; callers take the empty string as the sign to skip.
QString everythingServer()
{
    const QString program = sourceRoot() + QStringLiteral("/node_modules/.bin/mcp-server-everything");
    if (!QFileInfo::exists(program) || QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return {};
    return program;
}

// Creates missing parent folders and replaces old content. The assertion returns from this helper
// only: the test is marked as failed, but the caller carries on.
void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// A file that cannot be opened reads as an empty string, so a missing golden shows up as a text
// mismatch and not as an error of its own.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Live (not yet reaped, not zombie) child processes of this test process.
int childProcessCount()
{
    // Reads Linux's /proc and counts direct children only; a process started by a child has
    // another parent and is not included.
    const QString me = QString::number(::getpid());
    int count = 0;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        // Passes over folders that are not processes, and processes that ended after the listing
        // was made.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(stat.readAll());
        // pid (comm) state ppid ...: the command may hold blanks, so read after the last ')'.
        const QStringList fields = text.mid(text.lastIndexOf(u')') + 2).split(u' ');
        // For "42 (my tool) S 17 ..." the text after the last ')' splits into "S", "17" and so on:
        // the state comes first and the parent's pid second. Zombies are left out because they
        // have already ended and merely wait to be reaped.
        if (fields.size() > 1 && fields[1] == me && fields[0] != QLatin1String("Z"))
            ++count;
    }
    return count;
}

// A stored skill of the test employee. Fields that are not set here, such as enabled and the
// times, keep the entity's defaults.
AiEmployeeSkillEntity record(const QString &uuid, const QString &name, const QString &type,
                             std::optional<QString> config = std::nullopt)
{
    AiEmployeeSkillEntity r;
    r.uuid = uuid;
    r.employeeId = kEmployee;
    r.name = name;
    r.skillType = type;
    r.config = std::move(config);
    return r;
}

// Hands each test an agent that is initialised but not warmed up, so the test can first put its
// folders and records in place and then trigger the loading itself.
class SkillSystemTest : public test::AgentDbTest
{
protected:
    void SetUp() override
    {
        AgentDbTest::SetUp();
        initManager(kDevice);
        // Both services are process-wide instances. They are reset before the first getInstance
        // call below, so that the adapter and the agent do not pick up an instance from an earlier
        // test.
        MessageStoreServiceImpl::resetForTesting();
        GlobalSkillManagerImpl::resetForTesting();
        // The folder sits one level below storage/skills, so a skill name such as "../evil" would
        // end up in storage/skills/evil, still inside the temporary home, where a test can look
        // for it.
        skillsDir = _home->file(QStringLiteral("storage/skills/folder"));
        QDir().mkpath(skillsDir);
        // Each round gives the same reply, so a tool result with this text shows that the call
        // went through the model.
        client = std::make_shared<test::ScriptedChatClient>([](int) { return test::ScriptedRound(QStringLiteral("答复")); });
        adapter = std::make_shared<LlmChatAdapter>();
        adapter->setSleeper([](int) -> QCoro::Task<void> { co_return; });
        adapter->configurePersistence(kDevice, &MessageStoreServiceImpl::getInstance(kDevice));
        adapter->setChatCapability(client, std::nullopt);
        agent = std::make_unique<AgentImpl>(adapter, kDevice, kEmployee);
        base::test::wait(agent->initialize(kEmployee));
        SkillDeviceServices services;
        services.skillsDir = [dir = skillsDir] { return std::optional<QString>(dir); };
        // Logged as "method params device" on one line and answered with an empty object. Tests
        // compare the whole line, so the order of the JSON keys matters as well.
        services.invokeFileRpc = [this](QString method, Json params, QString device) -> QCoro::Task<Json> {
            rpcCalls << method + u' ' + base::fromStd(params.dump()) + u' ' + device;
            co_return Json::object();
        };
        // Plays the fetch of one skill folder from another device. On success the folder is
        // written into skillsDir and its path returned; nullopt means that the other device does
        // not have it. The lookup in syncServes goes by the skill's name, while the id and the
        // origin name are only logged.
        services.syncSingleFolderSkill = [this](QString id, QString name,
                                                std::optional<QString> origin) -> QCoro::Task<std::optional<QString>> {
            // Logged before the gate, so a test can see that a fetch has started while it is still
            // held up.
            syncCalls << id + u' ' + name + u' ' + origin.value_or(QStringLiteral("null"));
            if (syncGate) {
                // The local copy keeps the completer alive while this coroutine is suspended on
                // its future, even if the test changes syncGate in the meantime.
                const auto gate = syncGate;
                co_await gate->future();
            }
            if (!syncServes.contains(name))
                co_return std::nullopt;
            const QString path = skillsDir + u'/' + name;
            writeFile(path + QStringLiteral("/SKILL.md"), syncServes.value(name));
            co_return path;
        };
        agent->setSkillDeviceServices(services);
    }

    void TearDown() override
    {
        // The agent is null if SetUp stopped before creating it. Otherwise writes still under way
        // are awaited first, then the agent is disposed and destroyed, and only afterwards are the
        // adapter, the shared services and the database released. Each step takes away something
        // that the earlier ones still use.
        if (agent) {
            base::test::wait(adapter->sessionMemory().waitForPendingWrites());
            base::test::wait(agent->dispose());
        }
        agent.reset();
        test::settle();
        adapter.reset();
        MessageStoreServiceImpl::resetForTesting();
        GlobalSkillManagerImpl::resetForTesting();
        AgentDbTest::TearDown();
    }

    // A new store for each call, over the same device database that the agent uses, so tests read
    // what the agent has really stored.
    SkillStore store() { return SkillStore(DatabaseManager::getInstance(kDevice)); }
    void save(const AiEmployeeSkillEntity &r) { base::test::wait(store().save(r)); }

    // The current device decides where folder skills go. With kDevice nothing is pushed; with
    // another id setSkills sends the folder there. The employee record also holds the list of MCP
    // servers once setMcpConfigs has run.
    void saveEmployee(const std::optional<QString> &currentDevice)
    {
        AiEmployeeEntity employee;
        employee.uuid = kEmployee;
        employee.name = QStringLiteral("小助手");
        employee.currentDeviceId = currentDevice;
        base::test::wait(EmployeeStore(DatabaseManager::getInstance(kDevice)).save(employee));
    }

    // Entries such as "folder:plain", in the order in which the agent lists its skills. Tests
    // compare the joined string, so order counts.
    QStringList skillSummary() const
    {
        QStringList out;
        for (const Json &s : agent->getSkillsConfig())
            out << QString::fromStdString(s["type"]) + u':' + QString::fromStdString(s["name"]);
        return out;
    }

    // Looks up the tool by name and waits for its result. An unknown tool is recorded as a failure
    // together with the names that do exist, and an empty result is returned; gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    tool::ToolResult run(const QString &tool, const Json &args)
    {
        const auto found = agent->toolRegistry().getTool(tool);
        if (!found) {
            ADD_FAILURE() << "no tool " << tool.toStdString() << " in " << agent->toolRegistry().toolNames().join(u',').toStdString();
            return {};
        }
        return base::test::wait(found->execute(args));
    }

    QString skillsDir;
    std::shared_ptr<test::ScriptedChatClient> client;
    std::shared_ptr<LlmChatAdapter> adapter;
    std::unique_ptr<AgentImpl> agent;
    QStringList rpcCalls;
    QStringList syncCalls;
    QHash<QString, QString> syncServes; // skill name -> SKILL.md text the "other device" sends
    // While null, fetches run straight through. If a test sets it, each fetch stops after logging
    // its call until the test completes it.
    std::shared_ptr<Completer<Done>> syncGate;
};

// The prompt a folder skill's tool sends to the agent's model, for each folder form.
TEST_F(SkillSystemTest, FolderSkillPromptsMatchGoldens)
{
    // One folder with two tools. summarize takes its prompt from prompt/sum.md and adds
    // resources/style.md; outline names no file, so the text below the front matter serves as its
    // prompt.
    writeFile(skillsDir + QStringLiteral("/summary/SKILL.md"),
              QStringLiteral("---\nname: 摘要\ndescription: 写摘要\ntools:\n"
                             "  - name: summarize\n    description: 摘要工具\n    prompt_file: sum.md\n"
                             "    resource_file: style.md\n    parameters:\n      properties:\n"
                             "        text: {type: string}\n        limit: {type: integer}\n"
                             "  - name: outline\n    description: 列提纲\n"
                             "---\n按 {{points}} 列出提纲，不要展开。\n"));
    writeFile(skillsDir + QStringLiteral("/summary/prompt/sum.md"),
              QStringLiteral("请用不超过 {{limit}} 字总结下文：\n{{text}}\n标签：{{tags}}；选项：{{options}}\n"));
    writeFile(skillsDir + QStringLiteral("/summary/resources/style.md"), QStringLiteral("语气平实，不用感叹号。"));
    // No front matter at all: the folder name becomes the name of the skill and of its tool, and
    // the whole Markdown text is the prompt. The translate folder after it is the opposite case,
    // with a description and no prompt text.
    writeFile(skillsDir + QStringLiteral("/plain/SKILL.md"), QStringLiteral("# 直接回答\n\n按要求回答：{{content}}\n"));
    writeFile(skillsDir + QStringLiteral("/translate/skill.yaml"),
              QStringLiteral("---\nname: translate\ndescription: 翻译成英文\n---\n"));
    base::test::wait(agent->warmup());
    // The order follows the folder names plain, summary, translate, while the middle entry carries
    // the name from its front matter instead of the folder's.
    EXPECT_EQ(skillSummary().join(u','), QStringLiteral("folder:plain,folder:摘要,folder:translate"));

    struct Case { const char *tool; const char *args; const char *golden; };
    // The first row's text argument itself contains {{limit}} while limit is 50, so the golden
    // pins what becomes of a placeholder that arrives inside a value. Its tags and options pin how
    // a mixed list, a boolean and a null are written into the prompt.
    const Case cases[] = {
        {"summarize", R"({"text":"今天下雨，{{limit}} 人带伞。","limit":50,"tags":["天气",1,true],"options":{"短":true,"n":null}})",
         "skill_prompt_file_and_resource.txt"},
        {"outline", R"({"points":3})", "skill_prompt_body.txt"},
        {"plain", R"({"content":"你好"})", "skill_prompt_raw_markdown.txt"},
        {"translate", R"({"content":"早上好"})", "skill_prompt_description_only.txt"},
    };
    for (const Case &c : cases) {
        // Counted per case, because the client collects requests across the loop. Each tool run
        // has to make exactly one model call, holding one message.
        const int before = client->calls();
        const tool::ToolResult result = run(QString::fromUtf8(c.tool), Json::parse(c.args));
        EXPECT_FALSE(result.isError) << c.tool << ": " << result.content.toStdString();
        EXPECT_EQ(result.content, QStringLiteral("答复")) << c.tool;
        ASSERT_EQ(client->calls(), before + 1) << c.tool;
        const QList<LlmMessage> &request = client->requests().last();
        ASSERT_EQ(request.size(), 1) << c.tool;
        const QString golden = sourceRoot() + QStringLiteral("/agent/tests/core/golden/") + QString::fromUtf8(c.golden);
        // With this variable set, the golden is overwritten first and then compared with itself,
        // so the comparison passes. Look at the changed files before keeping them.
        if (qEnvironmentVariableIsSet("TAVRIO_UPDATE_GOLDENS"))
            writeFile(golden, request.first().text);
        EXPECT_EQ(request.first().text, readFile(golden)) << c.tool;
    }
}

// A warm-up that runs again takes out the previous skills first: their MCP server processes end.
TEST_F(SkillSystemTest, RepeatedWarmupLeavesNoExtraServerProcess)
{
    const QString program = everythingServer();
    if (program.isEmpty())
        GTEST_SKIP() << "npm @modelcontextprotocol/server-everything is not installed (run npm ci)";
    save(record(QStringLiteral("mcp-1"), QStringLiteral("everything"), QStringLiteral("mcp"),
                McpServerConfig::toJsonString({McpServerConfig::stdio(QStringLiteral("everything"), program,
                                                                      QStringList{QStringLiteral("stdio")})})));
    // Taken before the first warm-up, so children that the process already has do not upset the
    // counts.
    const int baseline = childProcessCount();
    const QString listTool = QStringLiteral("mcp_everything_list_tools");
    // Warming up starts no server; the first tool call does. So after each warm-up the count has
    // to fall back to the baseline, the previous round's server having ended, and after the call
    // it is one higher. A leaked server would make it two higher in the second round.
    for (int round = 0; round < 3; ++round) {
        base::test::wait(agent->warmup());
        EXPECT_TRUE(test::waitUntil([&] { return childProcessCount() == baseline; })) << "round " << round;
        const tool::ToolResult listed = run(listTool, Json::object());
        ASSERT_FALSE(listed.isError) << listed.content.toStdString();
        EXPECT_EQ(childProcessCount(), baseline + 1) << "round " << round;
        EXPECT_EQ(agent->getMcpConfigs().size(), 1);
    }
    // A skill gone from the records by the next warm-up leaves no tool behind.
    base::test::wait(store().remove(QStringLiteral("mcp-1")));
    base::test::wait(agent->warmup());
    EXPECT_TRUE(test::waitUntil([&] { return childProcessCount() == baseline; }));
    EXPECT_FALSE(agent->toolRegistry().contains(listTool));
    EXPECT_TRUE(agent->getMcpConfigs().isEmpty());

    // A new uuid with the same name gives the same tool name, mcp_everything_list_tools, so
    // listTool still fits.
    save(record(QStringLiteral("mcp-2"), QStringLiteral("everything"), QStringLiteral("mcp"),
                McpServerConfig::toJsonString({McpServerConfig::stdio(QStringLiteral("everything"), program,
                                                                      QStringList{QStringLiteral("stdio")})})));
    base::test::wait(agent->warmup());
    ASSERT_FALSE(run(listTool, Json::object()).isError);
    EXPECT_EQ(childProcessCount(), baseline + 1);
    // This time dispose, not a warm-up, has to end the running server and take out its skills and
    // tools.
    base::test::wait(agent->dispose());
    EXPECT_TRUE(test::waitUntil([&] { return childProcessCount() == baseline; }));
    EXPECT_TRUE(agent->getSkillsConfig().isEmpty());
    EXPECT_FALSE(agent->toolRegistry().contains(listTool));
}

// The per-skill debug line shows the first 80 characters of the settings with every env and headers value hidden.
TEST_F(SkillSystemTest, LoggedSkillConfigHidesTokens)
{
    // The level is global to the process, so it is put back right after the warm-up, ahead of the
    // assertions.
    const LogLevel level = Logger::minimumLevel();
    Logger::setMinimumLevel(LogLevel::debug);
    const QString token = QStringLiteral("tok-PLANTED-7f3a");
    // Four shapes of configuration carry the same token: env in a server list, headers in a server
    // list, the mcpServers map, and a list that breaks off and is no valid JSON.
    save(record(QStringLiteral("mcp-env"), QStringLiteral("env-server"), QStringLiteral("mcp"),
                QStringLiteral(R"([{"env":{"API_TOKEN":"%1"},"name":"env-server","command":"/bin/false"}])").arg(token)));
    save(record(QStringLiteral("mcp-http"), QStringLiteral("http-server"), QStringLiteral("mcp"),
                QStringLiteral(R"([{"headers":{"Authorization":"Bearer %1"},"name":"h","transportType":"http","url":"http://127.0.0.1:9/"}])")
                    .arg(token)));
    save(record(QStringLiteral("mcp-legacy"), QStringLiteral("legacy"), QStringLiteral("mcp"),
                QStringLiteral(R"({"mcpServers":{"x":{"env":{"K":"%1"},"command":"c"}}})").arg(token)));
    save(record(QStringLiteral("mcp-broken"), QStringLiteral("broken"), QStringLiteral("mcp"),
                QStringLiteral(R"([{"env":{"K":"%1"},)").arg(token)));
    test::ConsoleCapture console;
    base::test::wait(agent->warmup());
    Logger::setMinimumLevel(level);
    QStringList configLines;
    for (const QString &line : console.lines()) {
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
        if (line.contains(QStringLiteral("处理技能: uuid=")))
            configLines << line.mid(line.indexOf(QStringLiteral("config=")));
    }
    // Hiding comes before cutting: the second line is exactly 80 characters long with *** already
    // in place and ends in the middle of the url. The first has 72 and stays whole. Text that
    // cannot be parsed is replaced entirely, since there is no telling where its values are.
    EXPECT_EQ(configLines, (QStringList{
                               QStringLiteral(R"(config=[{"env":{"API_TOKEN":"***"},"name":"env-server","command":"/bin/false"}])"),
                               QStringLiteral(R"(config=[{"headers":{"Authorization":"***"},"name":"h","transportType":"http","url":"htt)"),
                               QStringLiteral(R"(config={"mcpServers":{"x":{"env":{"K":"***"},"command":"c"}}})"),
                               QStringLiteral("config=***"),
                           }));
}

// getMcpConfigs lists the loaded MCP skills; a server that cannot start fails its own calls only.
TEST_F(SkillSystemTest, McpConfigsAfterAFailingServer)
{
    const QString program = everythingServer();
    if (program.isEmpty())
        GTEST_SKIP() << "npm @modelcontextprotocol/server-everything is not installed (run npm ci)";
    // The agent is initialised but not warmed up, and both lists are empty until skills are
    // loaded.
    EXPECT_TRUE(agent->getMcpConfigs().isEmpty());
    EXPECT_TRUE(agent->getSkillsConfig().isEmpty());
    saveEmployee(kDevice);
    base::test::wait(agent->warmup());

    McpServerConfig everything = McpServerConfig::stdio(QStringLiteral("everything"), program, QStringList{QStringLiteral("stdio")});
    McpServerConfig broken = McpServerConfig::stdio(QStringLiteral("broken"), QStringLiteral("/nonexistent/mcp-server"));
    broken.retryConfig = McpRetryConfig{0, 1, false};
    McpServerConfig off = McpServerConfig::stdio(QStringLiteral("off"), program);
    // A disabled server is stored with the others but not loaded, so it is missing from names()
    // and present among the records below.
    off.enabled = false;
    // Loads the new servers by itself: the tools are used below without another warm-up.
    base::test::wait(agent->setMcpConfigs({everything.toMap(), broken.toMap(), off.toMap()}));

    const auto names = [&] {
        QStringList out;
        for (const Json &c : agent->getMcpConfigs())
            out << QString::fromStdString(c["name"]);
        return out.join(u',');
    };
    EXPECT_EQ(names(), QStringLiteral("everything,broken"));
    // A program that cannot start fails its connect at once, not after the start time-out.
    QElapsedTimer elapsed;
    elapsed.start();
    // The failed connect comes back as an error result, not as an exception, so the calling turn
    // can go on with the message.
    const tool::ToolResult failed = run(QStringLiteral("mcp_broken_call_tool"), Json{{"toolName", "echo"}});
    EXPECT_LT(elapsed.elapsed(), 10000);
    EXPECT_TRUE(failed.isError);
    EXPECT_TRUE(failed.content.startsWith(QStringLiteral("MCP tool execution failed: "))) << failed.content.toStdString();
    // The failure neither removes the broken server from the list nor disturbs its neighbour,
    // whose tool is called next.
    EXPECT_EQ(names(), QStringLiteral("everything,broken"));
    EXPECT_EQ(agent->getMcpConfigs().first(), everything.toMap());
    const tool::ToolResult echoed =
        run(QStringLiteral("mcp_everything_call_tool"), Json{{"toolName", "echo"}, {"arguments", {{"message", "仍可用"}}}});
    EXPECT_EQ(echoed.content, QStringLiteral("Echo: 仍可用"));

    const QList<AiEmployeeSkillEntity> stored = base::test::wait(store().findByEmployee(kEmployee));
    ASSERT_EQ(stored.size(), 3);
    QStringList uuids;
    for (const auto &r : stored)
        uuids << r.uuid.section(u'_', 0, 1) + u'/' + QString::number(r.enabled);
    EXPECT_EQ(uuids.join(u','), QStringLiteral("mcp_everything/1,mcp_broken/1,mcp_off/0"));
    const auto employee = base::test::wait(EmployeeStore(DatabaseManager::getInstance(kDevice)).find(kEmployee));
    ASSERT_TRUE(employee);
    // The employee record keeps the full list too, the disabled server included.
    EXPECT_EQ(McpServerConfig::parseList(employee->mcpConfig).size(), 3);

    // A map that cannot be read stores nothing.
    EXPECT_ANY_THROW(base::test::wait(agent->setMcpConfigs({Json{{"name", 5}}})));
    EXPECT_EQ(base::test::wait(store().findByEmployee(kEmployee)).size(), 3);
    EXPECT_EQ(names(), QStringLiteral("everything,broken"));
}

// The servers list in the order they were set, also on a device that stored
// the copies in another order.
TEST_F(SkillSystemTest, McpServersKeepTheOrderTheyWereSetIn)
{
    saveEmployee(kDevice);
    const auto server = [](const QString &name) {
        McpServerConfig config = McpServerConfig::stdio(name, QStringLiteral("/nonexistent/mcp-server"));
        // Disabled servers are enough here, because getConfiguredMcpConfigs lists them as well,
        // whereas getMcpConfigs gives the loaded ones only.
        config.enabled = false;
        return config.toMap();
    };
    const auto names = [&] {
        QStringList out;
        for (const Json &c : base::test::wait(agent->getConfiguredMcpConfigs()))
            out << QString::fromStdString(c["name"]);
        return out.join(u',');
    };
    const Json zeta = server(QStringLiteral("zeta"));
    const Json alpha = server(QStringLiteral("alpha"));
    const Json mid = server(QStringLiteral("mid"));
    // zeta, alpha, mid is sorted neither upwards nor downwards by name, so sorting by name could
    // not produce it.
    base::test::wait(agent->setMcpConfigs({zeta, alpha, mid}));
    EXPECT_EQ(names(), QStringLiteral("zeta,alpha,mid"));

    // The same records received last first, each stamped when it arrived.
    QList<AiEmployeeSkillEntity> copies = base::test::wait(store().findByEmployee(kEmployee));
    ASSERT_EQ(copies.size(), 3);
    // Empties the skills table only; the employee record and the server list in it remain.
    auto wipe = [](SQLite::Database &db) { db.exec("DELETE FROM skills"); };
    base::test::wait(DatabaseManager::getInstance(kDevice).db().run(std::move(wipe)));
    std::reverse(copies.begin(), copies.end());
    // Copied by value, since the times are changed before saving. The clock moves 10 ms per
    // record, so mid is now the oldest and zeta the newest. Listing by creation time would give
    // mid, alpha, zeta and fail the check.
    for (AiEmployeeSkillEntity copy : copies) {
        _clock.advanceMs(10);
        copy.createTime = copy.updateTime = _clock.nowMs();
        save(copy);
    }
    EXPECT_EQ(names(), QStringLiteral("zeta,alpha,mid"));

    // A later set must replace the remembered order, not merely keep the first one.
    base::test::wait(agent->setMcpConfigs({mid, zeta, alpha}));
    EXPECT_EQ(names(), QStringLiteral("mid,zeta,alpha"));
}

// setSkills: stored records replaced, scanned folders gone, hostile names refused, folders fetched or pushed.
TEST_F(SkillSystemTest, SetSkillsReplacesStoredSkills)
{
    // Two folders are on disk before anything is set: scanned is never part of the list sent
    // later, local is. The stored config skill is not sent either, so it has to disappear as well.
    writeFile(skillsDir + QStringLiteral("/scanned/SKILL.md"), QStringLiteral("扫描到的"));
    writeFile(skillsDir + QStringLiteral("/local/SKILL.md"), QStringLiteral("---\nname: local\n---\n本地 {{content}}"));
    save(record(QStringLiteral("cfg-00000001"), QStringLiteral("旧配置"), QStringLiteral("config"),
                QStringLiteral(R"({"prompt":"p"})")));
    saveEmployee(kDevice);
    base::test::wait(agent->warmup());
    EXPECT_EQ(skillSummary().join(u','), QStringLiteral("config:旧配置,folder:local,folder:scanned"));

    // A bad map leaves the stored skills as they were.
    EXPECT_ANY_THROW(base::test::wait(agent->setSkills({Json{{"name", "无 uuid"}, {"employeeId", "emp-1"}}})));
    EXPECT_EQ(base::test::wait(store().findByEmployee(kEmployee)).size(), 1);

    // Where "../evil" would land if the name were simply appended to skillsDir.
    const QString outside = _home->file(QStringLiteral("storage/skills/evil"));
    const auto map = [](const char *uuid, const char *name, const char *type, int enabled = 1) {
        return Json{{"uuid", uuid}, {"employeeId", "emp-1"}, {"name", name}, {"skillType", type}, {"enabled", enabled}};
    };
    syncServes.insert(QStringLiteral("fetched"), QStringLiteral("---\nname: fetched\n---\n取来的"));
    // One skill for each outcome: local is already on disk, ../evil must not be turned into a
    // path, fetched has to come from the other device, and off is disabled.
    base::test::wait(agent->setSkills({map("f-local", "local", "folder"), map("f-evil", "../evil", "folder"),
                                       map("f-fetched", "fetched", "folder"), map("f-off", "off", "folder", 0)}));
    EXPECT_EQ(skillSummary().join(u','), QStringLiteral("folder:local,folder:fetched"));
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(agent->toolRegistry().contains(QStringLiteral("scanned")));
    // The background fetch and the reload's own fetch of the same folder ran one after the other: one pull.
    EXPECT_EQ(syncCalls, QStringList{QStringLiteral("f-fetched fetched null")});
    EXPECT_TRUE(rpcCalls.isEmpty());
    QStringList stored;
    for (const auto &r : base::test::wait(store().findByEmployee(kEmployee)))
        stored << r.uuid;
    // Stored and loaded are different things: all four records are kept in the order sent,
    // although only two of them became skills.
    EXPECT_EQ(stored.join(u','), QStringLiteral("f-local,f-evil,f-fetched,f-off"));

    // An empty list takes out every skill.
    base::test::wait(agent->setSkills({}));
    EXPECT_TRUE(agent->getSkillsConfig().isEmpty());
    EXPECT_TRUE(base::test::wait(store().findByEmployee(kEmployee)).isEmpty());
}

// MCP servers are the MCP configuration's: a skill set sent without them, or
// with a copy older than the agent's, leaves them as the agent holds them.
TEST_F(SkillSystemTest, SetSkillsLeavesTheMcpServersAsTheAgentHoldsThem)
{
    saveEmployee(kDevice);
    McpServerConfig server = McpServerConfig::stdio(QStringLiteral("fs"), QStringLiteral("/nonexistent/mcp-server"));
    server.enabled = false;
    base::test::wait(agent->setMcpConfigs({server.toMap()}));
    const auto servers = [&] {
        // Each MCP record as "uuid|command", so a replaced record and a changed command both show.
        // An empty or unreadable list gives a default configuration and thus an empty command.
        QStringList out;
        for (const AiEmployeeSkillEntity &r : base::test::wait(store().findByEmployee(kEmployee)))
            if (r.skillType == QLatin1String("mcp"))
                out << r.uuid + u'|' + McpServerConfig::parseList(r.config).value(0).command.value_or(QString());
        return out;
    };
    const QStringList first = servers();
    ASSERT_EQ(first.size(), 1);
    // Taken before the command changes, so it is the outdated copy that is sent along in the loop
    // below.
    const AiEmployeeSkillEntity stale = base::test::wait(store().findByEmployee(kEmployee)).first();
    server.command = QStringLiteral("/nonexistent/other-server");
    base::test::wait(agent->setMcpConfigs({server.toMap()}));
    const QStringList current = servers();
    ASSERT_EQ(current.size(), 1);
    // Makes sure that the stale copy really differs from the current one; if they were equal, the
    // loop could not tell which of the two survived.
    ASSERT_NE(current, first);

    const Json folder{{"uuid", "f-1"}, {"employeeId", "emp-1"}, {"name", "local"}, {"skillType", "folder"}};
    // The three lists stand for a set without servers, one with the outdated copy and an empty
    // one. The empty list comes last on purpose for the final check: it takes out the folder skill
    // f-1 but leaves the server.
    for (const QList<Json> &sent : {QList<Json>{folder}, QList<Json>{folder, stale.toMap()}, QList<Json>{}}) {
        SCOPED_TRACE(sent.size());
        base::test::wait(agent->setSkills(sent));
        EXPECT_EQ(servers(), current);
    }
    EXPECT_FALSE(base::test::wait(store().find(QStringLiteral("f-1"))));
}

// Two fetches of one folder at once: the second waits for the first and finds the folder.
TEST_F(SkillSystemTest, FetchesOfOneFolderRunOneAtATime)
{
    saveEmployee(kDevice);
    base::test::wait(agent->warmup());
    syncServes.insert(QStringLiteral("slow"), QStringLiteral("---\nname: slow\n---\n慢"));
    // Set before setSkills starts, so that the first fetch already stops at the gate.
    syncGate = std::make_shared<Completer<Done>>();
    // Kept and not awaited: it cannot finish before the gate opens, and the gate is opened further
    // down by this same test.
    QCoro::Task<void> pending = agent->setSkills(
        {Json{{"uuid", "s-1"}, {"employeeId", "emp-1"}, {"name", "slow"}, {"skillType", "folder"}}});
    EXPECT_TRUE(test::waitUntil([&] { return syncCalls.size() == 1; }));
    // Gives a second fetch the chance to start. The count after it would then be 2.
    test::settle();
    EXPECT_EQ(syncCalls.size(), 1);  // the reload's fetch waits for the background one
    syncGate->complete(Done{});
    base::test::wait(std::move(pending));
    // Still one call after the gate has opened: the waiting fetch finds slow/SKILL.md on disk and
    // does not ask again.
    EXPECT_EQ(syncCalls.size(), 1);
    EXPECT_EQ(skillSummary().join(u','), QStringLiteral("folder:slow"));
}

// An employee now on another device gets its folder skills pushed there; the reload still fetches here.
TEST_F(SkillSystemTest, FolderSkillsPushToTheEmployeesDevice)
{
    saveEmployee(QStringLiteral("dev-2"));
    base::test::wait(agent->warmup());
    base::test::wait(agent->setSkills({Json{{"uuid", "p-1"}, {"employeeId", "emp-1"}, {"name", "remote"},
                                            {"skillType", "folder"}, {"globalSkillId", "g-9"}}}));
    // The line reads method, parameters, target device: the push goes to dev-2 with the skill's
    // id, its name and the global skill's id.
    EXPECT_EQ(rpcCalls, QStringList{QStringLiteral(
                            R"(syncFolderSkillFiles {"skillId":"p-1","skillName":"remote","globalSkillId":"g-9"} dev-2)")});
    // g-9 is unknown here: levels 1 and 2 are skipped.
    EXPECT_EQ(syncCalls, QStringList{QStringLiteral("p-1 remote null")});
    // syncServes is empty, so the local fetch finds nothing and the skill is not loaded here, even
    // though it was pushed.
    EXPECT_TRUE(agent->getSkillsConfig().isEmpty());
}

// A stored folder skill whose global skill's folder lies here under another name is copied to its own name.
TEST_F(SkillSystemTest, GlobalSkillFolderIsCopiedUnderTheSkillsName)
{
    GlobalSkillEntity global;
    global.uuid = QStringLiteral("g-1");
    global.name = QStringLiteral("library");
    global.skillType = QStringLiteral("folder");
    base::test::wait(GlobalSkillManagerImpl::getInstance(kDevice).createSkill(global));
    writeFile(skillsDir + QStringLiteral("/library/SKILL.md"), QStringLiteral("---\nname: library\n---\n库 {{content}}"));
    AiEmployeeSkillEntity mine = record(QStringLiteral("m-1"), QStringLiteral("mine"), QStringLiteral("folder"));
    // The link that leads from the employee's skill to the library skill, whose folder then
    // supplies the files.
    mine.globalSkillId = QStringLiteral("g-1");
    save(mine);
    base::test::wait(agent->warmup());
    // The copy is verbatim, so the front matter in mine/SKILL.md still says library; only the
    // folder has the new name.
    EXPECT_EQ(readFile(skillsDir + QStringLiteral("/mine/SKILL.md")), readFile(skillsDir + QStringLiteral("/library/SKILL.md")));
    EXPECT_TRUE(syncCalls.isEmpty());
    QStringList ids;
    // Taking the part after the last slash leaves a plain uuid whole and reduces the id of a
    // scanned folder to its folder name. The result shows the stored record m-1 first, then the
    // two folders that the scan found, the new copy among them.
    for (const Json &s : agent->getSkillsConfig())
        ids << QString::fromStdString(s["id"]).section(u'/', -1);
    EXPECT_EQ(ids.join(u','), QStringLiteral("m-1,library,mine"));
}

// A stored folder skill whose folder here is named otherwise than the record
// (a library skill's may be) loads from that folder, found by its origin name
// or its configured folder's name, and only as a folder inside the skills folder.
TEST_F(SkillSystemTest, FolderSkillLoadsFromItsOwnFolderNamedOtherwise)
{
    writeFile(skillsDir + QStringLiteral("/wx-folder/SKILL.md"),
              QStringLiteral("---\nname: weather-two\n---\n天气 {{content}}"));
    writeFile(skillsDir + QStringLiteral("/wx-origin/SKILL.md"), QStringLiteral("---\nname: origin-two\n---\n来源"));
    const QString outside = _home->file(QStringLiteral("outside-skill"));
    writeFile(outside + QStringLiteral("/SKILL.md"), QStringLiteral("---\nname: outside\n---\n外面"));
    // A link inside the skills folder that points out of it: the name looks harmless, but the
    // files it leads to lie elsewhere.
    ASSERT_TRUE(QFile::link(outside, skillsDir + QStringLiteral("/linked")));

    // The configured path comes from another system and does not exist here. Only its last part,
    // wx-folder, is looked for in the skills folder, and backslashes have to count as separators
    // for that.
    AiEmployeeSkillEntity byConfig = record(QStringLiteral("r-config"), QStringLiteral("weather-two"),
                                            QStringLiteral("folder"),
                                            QStringLiteral(R"({"folder_path":"C:\\Users\\me\\skills\\wx-folder"})"));
    AiEmployeeSkillEntity byOrigin = record(QStringLiteral("r-origin"), QStringLiteral("origin-two"),
                                            QStringLiteral("folder"));
    byOrigin.originName = QStringLiteral("wx-origin");
    AiEmployeeSkillEntity linked = record(QStringLiteral("r-linked"), QStringLiteral("linked-two"),
                                          QStringLiteral("folder"),
                                          QStringLiteral(R"({"folder_path":"/anywhere/linked"})"));
    // Both hints lead upwards: the configured path ends in ".." and the origin name starts with
    // "../", although a skill folder really exists at that place.
    AiEmployeeSkillEntity upward = record(QStringLiteral("r-up"), QStringLiteral("up-two"), QStringLiteral("folder"),
                                          QStringLiteral(R"({"folder_path":"/srv/skills/.."})"));
    upward.originName = QStringLiteral("../outside-skill");
    for (const AiEmployeeSkillEntity &r : {byConfig, byOrigin, linked, upward})
        save(r);
    base::test::wait(agent->warmup());

    QStringList ids;
    // Ids with a slash belong to folders found by the scan. They are left out here, because the
    // scan picks up wx-folder and wx-origin regardless of the records.
    for (const Json &s : agent->getSkillsConfig())
        if (!QString::fromStdString(s["id"]).contains(u'/'))
            ids << QString::fromStdString(s["id"]);
    ids.sort();
    EXPECT_EQ(ids.join(u','), QStringLiteral("r-config,r-origin"));
    // Found where they are: no copy under the record's name, no fetch from another device.
    EXPECT_FALSE(QFileInfo::exists(skillsDir + QStringLiteral("/weather-two")));
    EXPECT_FALSE(QFileInfo::exists(skillsDir + QStringLiteral("/origin-two")));
    syncCalls.sort();
    // The two refused records are treated as not found, so they are asked for from the other
    // device, with the origin name passed on as stored. Nothing is served, and so neither of them
    // loads.
    EXPECT_EQ(syncCalls, (QStringList{QStringLiteral("r-linked linked-two null"),
                                      QStringLiteral("r-up up-two ../outside-skill")}));
    // The tool goes by the skill's name, weather-two, although its files lie in wx-folder.
    const tool::ToolResult answered = run(QStringLiteral("weather-two"), Json{{"content", "北京"}});
    EXPECT_FALSE(answered.isError) << answered.content.toStdString();
}

// A library skill's folder named otherwise than the library skill gives the
// employee's copy its files, under the copy's name.
TEST_F(SkillSystemTest, GlobalSkillFolderNamedOtherwiseIsCopiedUnderTheSkillsName)
{
    GlobalSkillEntity global;
    global.uuid = QStringLiteral("g-2");
    global.name = QStringLiteral("library-two");
    global.skillType = QStringLiteral("folder");
    // Neither the library skill's name nor the employee's matches a folder here. The last part of
    // this path, lib-folder, is the only lead to the files.
    global.config = QStringLiteral(R"({"folder_path":"/home/me/downloads/lib-folder"})");
    base::test::wait(GlobalSkillManagerImpl::getInstance(kDevice).createSkill(global));
    writeFile(skillsDir + QStringLiteral("/lib-folder/SKILL.md"), QStringLiteral("---\nname: library-two\n---\n库"));
    AiEmployeeSkillEntity mine = record(QStringLiteral("m-2"), QStringLiteral("mine"), QStringLiteral("folder"));
    mine.globalSkillId = QStringLiteral("g-2");
    save(mine);
    base::test::wait(agent->warmup());
    EXPECT_EQ(readFile(skillsDir + QStringLiteral("/mine/SKILL.md")),
              QStringLiteral("---\nname: library-two\n---\n库"));
    // The files were found on this device, so nothing has to be fetched.
    EXPECT_TRUE(syncCalls.isEmpty());
}

} // namespace
} // namespace agent
