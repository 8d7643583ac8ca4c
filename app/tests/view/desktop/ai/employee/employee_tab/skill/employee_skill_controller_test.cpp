/*
 * Checks how the skill controller loads, adds, edits, toggles, deletes and imports an employee's
 * skills. Its records go to the local store until setAgentProxy is called; from then on the
 * agent's own list is read and replaced as a whole. Two fake far agents answer the proxy's calls
 * from a lambda, one with a plain JSON list and one with the employee's real agent behind a gate.
 * Results are read from the controller, the last toast, the store or agent, and the disk. The
 * archive tests need the zip and python3 programs.
 */
#include "app/tests/view/desktop/ai/employee/employee_tab/permission/employee_tab_device_fixture.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_controller.h"
#include "app/widgets/app/toast.h"

#include "agent/src/agent/client/agent_event_source.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/entity/device_file_results.h"
#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/skill_manager.h"
#include "base/async_mutex.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace tavrio;
using base::test::wait;

namespace {

// Creates the parent folders, so a test can name a nested path directly, and truncates a file that
// exists. The one-byte default serves tests where only the file's name counts. A failed ASSERT
// leaves this helper, not the calling test.
void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Zips the files below `root` (relative names) into `archive` with the zip tool.
bool zipFolder(const QString &root, const QString &archive)
{
    QProcess zip;
    // Together with the `.` argument this puts the contents of `root` at the top of the archive,
    // with no enclosing folder, so SKILL.md ends up directly in the unpacked skill folder.
    zip.setWorkingDirectory(root);
    zip.start(QStringLiteral("zip"), {QStringLiteral("-qr"), archive, QStringLiteral(".")});
    // waitForFinished also gives false when the program could not be started, so a machine without
    // zip fails the caller's ASSERT.
    return zip.waitForFinished(10000) && zip.exitCode() == 0;
}

// An archive with one entry of the given name, written by Python's zipfile.
bool zipWithEntry(const QString &archive, const QString &entry)
{
    QProcess python;
    // writestr takes the entry name from the argument and not from a file on disk, so names such
    // as `../escape.txt` can be stored. The ordinary entry ok/SKILL.md is written first, which
    // lets a test notice an import that unpacks good entries before it meets the bad one.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys,zipfile\nwith zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                                 " z.writestr('ok/SKILL.md','a')\n z.writestr(sys.argv[2],'b')"),
                  archive, entry});
    return python.waitForFinished(10000) && python.exitCode() == 0;
}

class EmployeeSkillControllerTest : public test::EmployeeTabDeviceTest
{
protected:
    // Asked anew at each call, as the folder belongs to the current space, which exists only once
    // SetUp has run.
    QString skillsDir() const { return EmployeeSkillClient::forCurrentSpace().skillsDir(); }
    QTemporaryDir scratch;
};

// An agent on another device, answering from a real folder and its own skill list.
class RemoteAgent
{
public:
    // `deviceId` is this device's id and selects the message store behind the cached proxy; the
    // far side always goes by `dev-far`.
    explicit RemoteAgent(const QString &deviceId)
    {
        // Captures `this`, so the object must stay in place while the proxy can still call. Each
        // method name is recorded, and one that is not handled gets an empty object as its result.
        auto invoke = [this](QString method, base::Json params) -> QCoro::Task<base::Json> {
            calls << method;
            base::Json result = base::Json::object();
            if (method == agent::agent_rpc_method::listDirectory) {
                const QString path = base::stringMember(params, "path").value_or(QString());
                agent::DirectoryListingResult r;
                // A path that is no folder is answered with an error text and no items, not with
                // an exception.
                if (!QFileInfo(path).isDir())
                    r.error = QStringLiteral("目录不存在");
                for (const QFileInfo &info : QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
                    agent::DirectoryItem item;
                    item.name = info.fileName();
                    item.path = info.filePath();
                    r.items.push_back(item);
                }
                result = r.toMap();
            } else if (method == agent::agent_rpc_method::getSkills) {
                result["skills"] = skills;
            } else if (method == agent::agent_rpc_method::setSkills) {
                // The whole list is replaced in the order sent, and a call without `skills`
                // empties it.
                skills = params.value("skills", base::Json::array());
            }
            co_return base::Json{{"result", result}};
        };
        // The shared pointer takes over the released object, which this class and the cached proxy
        // then use together.
        _remote = std::shared_ptr<agent::AgentProxy>(
            agent::AgentProxy::remote(QStringLiteral("dev-far"), QStringLiteral("emp-1"), &_events, invoke).release());
        proxy = std::make_unique<agent::CachedAgentProxy>(QStringLiteral("dev-far"), QStringLiteral("emp-1"),
                                                          agent::MessageStoreServiceImpl::getInstance(deviceId),
                                                          agent::CachedAgentProxy::SessionSummarySynced(), _remote);
    }
    // Members are destroyed in reverse order of declaration, so `_remote` and `_events` would go
    // before `proxy`, which is declared above them. Resetting it here ends the cached proxy while
    // both still exist.
    ~RemoteAgent() { proxy.reset(); }

    QStringList calls;
    base::Json skills = base::Json::array();
    std::unique_ptr<agent::CachedAgentProxy> proxy;

private:
    // The remote proxy is given this object's address, so it is declared before `_remote` and
    // outlives it.
    agent::AgentEventSource _events;
    std::shared_ptr<agent::AgentProxy> _remote;
};

// No device layer: a scripted store, or none at all.
class EmployeeSkillScriptedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        // Every device id gets the fixture's own member, whose `failure` is left at its default,
        // so the stores it governs fail in these tests.
        AIDeviceClient::setFactory([this](const QString &) { return &device; });
    }
    void TearDown() override
    {
        AIDeviceClient::setFactory({});
        base::setConsoleSinkForTesting({});
    }
    test::ScriptedDevice device;
    QTemporaryDir scratch;
};

TEST_F(EmployeeSkillControllerTest, AddEditToggleAndDeleteTheStoredRecordsLeavingMcpSkillsOut)
{
    // One MCP record is written to the same store past the controller. The controller must hide it
    // from its list at the start and leave it in the store at the end.
    const agent::AiEmployeeEntity employee = createEmployee();
    agent::AiEmployeeSkillEntity mcp;
    mcp.uuid = QStringLiteral("mcp-1");
    mcp.employeeId = employee.uuid;
    mcp.name = QStringLiteral("fs");
    mcp.skillType = QStringLiteral("mcp");
    wait(EmployeeSkillClient::forCurrentSpace().createSkill(mcp));

    EmployeeSkillController controller(employee);
    wait(controller.loadSkills(employee.uuid));
    EXPECT_TRUE(controller.skills.isEmpty());

    wait(controller.addFolderSkill(QStringLiteral("摘要"), QStringLiteral("/skills/摘要"), QStringLiteral("写摘要")));
    EXPECT_EQ(Toast::lastMessage(), EmployeeSkillController::kAdded);
    ASSERT_EQ(controller.skills.size(), 1);
    // Copied, because later calls change controller.skills while the uuid is needed until the
    // delete.
    const agent::AiEmployeeSkillEntity added = controller.skills[0];
    EXPECT_EQ(added.skillType, QStringLiteral("folder"));
    EXPECT_EQ(added.config, QStringLiteral(R"({"folder_path":"/skills/摘要"})"));
    EXPECT_EQ(added.enabled, 1);
    // The id must be a random (version 4) UUID, not one derived from the name or path.
    EXPECT_EQ(QUuid::fromString(added.uuid).version(), QUuid::Random);

    // A blank description keeps the stored one; the config becomes the one key.
    auto stored = wait(EmployeeSkillClient::forCurrentSpace().getSkills(employee.uuid));
    wait(
        controller.updateFolderSkill(added.uuid, QStringLiteral("总结"), QStringLiteral("/skills/总结"), std::nullopt));
    EXPECT_EQ(Toast::lastMessage(), EmployeeSkillController::kUpdated);
    ASSERT_EQ(controller.skills.size(), 1);
    EXPECT_EQ(controller.skills[0].name, QStringLiteral("总结"));
    EXPECT_EQ(controller.skills[0].description, QStringLiteral("写摘要"));
    EXPECT_EQ(EmployeeSkillController::folderPathOf(controller.skills[0]), QStringLiteral("/skills/总结"));

    // Clears the last toast, which still reads kUpdated; otherwise the check below could not tell
    // silence from a second message. An unknown uuid is passed over without any toast.
    Toast::show(nullptr, QString());
    wait(controller.updateFolderSkill(QStringLiteral("nope"), QStringLiteral("x"), QStringLiteral("/x"), std::nullopt));
    EXPECT_EQ(Toast::lastMessage(), QString());

    wait(controller.toggleSkill(added.uuid, false));
    ASSERT_EQ(controller.skills.size(), 1);
    // `enabled` is an integer in the record, 1 for on and 0 for off.
    EXPECT_EQ(controller.skills[0].enabled, 0);

    wait(controller.deleteSkill(added.uuid));
    EXPECT_EQ(Toast::lastMessage(), EmployeeSkillController::kDeleted);
    EXPECT_TRUE(controller.skills.isEmpty());
    // The MCP tab's record is untouched.
    stored = wait(EmployeeSkillClient::forCurrentSpace().getSkills(employee.uuid));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].uuid, QStringLiteral("mcp-1"));
}

TEST_F(EmployeeSkillControllerTest, ABurstOfStoredChangesGivesOneReloadAndOtherEmployeesNone)
{
    const agent::AiEmployeeEntity employee = createEmployee();
    EmployeeSkillController controller(employee);
    // Called by hand, as no view does it here. It starts the first load, which must end before the
    // count is taken, or that load would be counted as part of the burst.
    controller.onInit(nullptr, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !controller.isLoading(); }));
    const int loads = controller.loadCount();
    for (int i = 0; i < 10; ++i) {
        agent::AiEmployeeSkillEntity s;
        s.uuid = QStringLiteral("s-%1").arg(i);
        // Records 0 to 4 belong to the employee and 5 to 9 to another, so the list must settle at
        // 5.
        s.employeeId = i < 5 ? employee.uuid : QStringLiteral("emp-other");
        s.name = s.uuid;
        s.skillType = QStringLiteral("folder");
        wait(EmployeeSkillClient::forCurrentSpace().createSkill(s));
    }
    ASSERT_TRUE(test::waitUntil([&] { return controller.skills.size() == 5 && !controller.isLoading(); }, 3000));
    // The condition never holds, so this just runs the event loop for two refresh delays, long
    // enough for a second scheduled reload to show up in the count.
    test::waitUntil([] { return false; }, 2 * EmployeeSkillController::kRefreshDelayMs);
    // Ten stores add one load: with `loads` at 1, the count must be 2, not 6 or 11.
    EXPECT_EQ(controller.loadCount(), loads + 1);

    // Changes of another employee alone reload nothing.
    agent::AiEmployeeSkillEntity other;
    other.uuid = QStringLiteral("s-x");
    other.employeeId = QStringLiteral("emp-other");
    other.skillType = QStringLiteral("folder");
    wait(EmployeeSkillClient::forCurrentSpace().createSkill(other));
    test::waitUntil([] { return false; }, 2 * EmployeeSkillController::kRefreshDelayMs);
    EXPECT_EQ(controller.loadCount(), loads + 1);
    // The counterpart of the onInit above.
    controller.onDispose();
}

// Each toast must be the prefix of its action followed by the exception's text. The Chinese text
// passes through std::runtime_error as UTF-8 and has to come out whole.
TEST_F(EmployeeSkillScriptedTest, FailedStoresToastWithTheirPrefix)
{
    EmployeeSkillController controller(agent::AiEmployeeEntity{});
    wait(controller.addFolderSkill(QStringLiteral("a"), QStringLiteral("/a"), std::nullopt));
    EXPECT_EQ(Toast::lastMessage(), EmployeeSkillController::kAddFailed + QStringLiteral("磁盘已满"));
    wait(controller.toggleSkill(QStringLiteral("a"), true));
    EXPECT_EQ(Toast::lastMessage(), EmployeeSkillController::kToggleFailed + QStringLiteral("磁盘已满"));
    wait(controller.deleteSkill(QStringLiteral("a")));
    EXPECT_EQ(Toast::lastMessage(), EmployeeSkillController::kDeleteFailed + QStringLiteral("磁盘已满"));
}

TEST_F(EmployeeSkillControllerTest, FolderCheckWantsSkillMdInAnyCase)
{
    EmployeeSkillController controller(createEmployee());
    const QString root = scratch.path();
    // Without a proxy the check reads this machine's disk. Only a SKILL.md directly in the folder
    // counts, whatever its case: `nested` has one a level deeper and fails, as does a folder with
    // just skill.yaml. A path that does not exist or is empty gives false, not an exception.
    writeFile(root + "/lower/skill.md");
    writeFile(root + "/upper/SKILL.md");
    writeFile(root + "/yaml/skill.yaml");
    writeFile(root + "/nested/sub/SKILL.md");
    const std::pair<QString, bool> rows[] = {
        {root + "/lower", true},   {root + "/upper", true},    {root + "/yaml", false},
        {root + "/nested", false}, {root + "/missing", false}, {QString(), false},
    };
    for (const auto &[path, expected] : rows)
        EXPECT_EQ(wait(controller.validateSkillFolder(path)), expected) << path.toStdString();
}

TEST_F(EmployeeSkillControllerTest, WithAProxyTheAgentKeepsTheListAndListsTheFolder)
{
    // Declared before the controller, so it is destroyed after it; the controller is handed only a
    // raw pointer to the proxy.
    RemoteAgent remote(device->deviceId());
    EmployeeSkillController controller(createEmployee());
    controller.setAgentProxy(remote.proxy.get());
    agent::AiEmployeeSkillEntity mcp;
    mcp.uuid = QStringLiteral("mcp-1");
    mcp.employeeId = QStringLiteral("emp-1");
    mcp.name = QStringLiteral("fs");
    mcp.skillType = QStringLiteral("mcp");
    // Planted directly in the agent's list, where the controller has to find it when it reads the
    // set before writing.
    remote.skills.push_back(mcp.toMap());
    wait(controller.addFolderSkill(QStringLiteral("摘要"), QStringLiteral("D:\\skills\\摘要"), std::nullopt));
    EXPECT_EQ(Toast::lastMessage(), EmployeeSkillController::kAdded);
    // The whole set is replaced at the agent, the MCP server kept in it.
    ASSERT_EQ(remote.skills.size(), 2u);
    // The MCP record was first and is now second: the set is sent with the controller's own skills
    // in front and the MCP ones behind.
    EXPECT_EQ(remote.skills[0].value("skillType", ""), "folder");
    EXPECT_EQ(remote.skills[1].value("uuid", ""), "mcp-1");
    ASSERT_EQ(controller.skills.size(), 1);
    const QString id = controller.skills[0].uuid;
    wait(controller.toggleSkill(id, false));
    // The default of -1 is neither on nor off, so an absent key would fail the check too.
    EXPECT_EQ(remote.skills[0].value("enabled", -1), 0);
    EXPECT_EQ(remote.skills.size(), 2u);
    // A library skill taken in goes to the agent with the rest, its library id kept.
    agent::GlobalSkillEntity library;
    library.uuid = QStringLiteral("g-1");
    library.name = QStringLiteral("总结");
    library.config = QStringLiteral(R"({"prompt":"p"})");
    wait(controller.addSkillsFromGlobal({library}));
    EXPECT_EQ(Toast::lastMessage(), EmployeeSkillController::fromGlobalAdded(1));
    ASSERT_EQ(remote.skills.size(), 3u);
    // The library skill comes after the folder skill at 0 and before the MCP record, which moves
    // from 1 to 2. Its config is passed on unchanged and not turned into a folder path.
    EXPECT_EQ(remote.skills[1].value("globalSkillId", ""), "g-1");
    EXPECT_EQ(remote.skills[1].value("config", ""), R"({"prompt":"p"})");
    EXPECT_EQ(remote.skills[2].value("uuid", ""), "mcp-1");
    // Nothing was stored on this device.
    EXPECT_TRUE(wait(EmployeeSkillClient::forCurrentSpace().getSkills(QStringLiteral("emp-1"))).isEmpty());

    const QString root = scratch.path();
    writeFile(root + "/mixed/Skill.MD");
    writeFile(root + "/yaml/skill.yaml");
    QDir().mkpath(root + "/empty");
    const std::pair<QString, bool> rows[] = {
        {root + "/mixed", true}, {root + "/yaml", false}, {root + "/empty", false}, {root + "/missing", false}};
    // Drops the calls made by the saves, so that only the folder checks are counted.
    remote.calls.clear();
    for (const auto &[path, expected] : rows)
        EXPECT_EQ(wait(controller.validateSkillFolder(path)), expected) << path.toStdString();
    // One listing for each of the four rows and nothing else: even a folder that does not exist is
    // looked up at the agent, and one listing is enough to judge a folder.
    EXPECT_EQ(remote.calls, QStringList(4, agent::agent_rpc_method::listDirectory));
}

// The employee's real agent, reached as one on another device is: the read of
// its skill set can be held after it was taken, while the MCP tab changes the
// servers, as when the agent reloads during a skill save.
class HeldReadAgent
{
public:
    HeldReadAgent(agent::AgentImpl &agent, const QString &deviceId) : _agent(&agent), _deviceId(deviceId)
    {
        // Reads come from this device's skill manager and writes go to the real agent, so a save
        // through the proxy and a direct call on the agent change the same stored set.
        auto invoke = [this](QString method, base::Json params) -> QCoro::Task<base::Json> {
            base::Json result = base::Json::object();
            if (method == agent::agent_rpc_method::getSkills) {
                base::Json skills = base::Json::array();
                for (const agent::AiEmployeeSkillEntity &skill :
                     co_await agent::SkillManagerImpl::getInstance(_deviceId).getSkills(QStringLiteral("emp-1")))
                    skills.push_back(skill.toMap());
                // The answer is filled before the hold, so a held caller later receives the set as
                // it was before any change made in the meantime.
                result["skills"] = skills;
                // The flag is cleared as it is read, so exactly one read is held and later ones
                // pass straight through.
                if (std::exchange(holdNextRead, false)) {
                    // The mutex serves as a gate: the coroutine is suspended here while the test
                    // holds it, and gives it back at once when it gets through.
                    co_await readHold.lock();
                    readHold.unlock();
                }
            } else if (method == agent::agent_rpc_method::setSkills) {
                QList<base::Json> skills;
                for (const base::Json &map : params["skills"])
                    skills << map;
                co_await _agent->setSkills(skills);
            }
            co_return base::Json{{"result", result}};
        };
        _remote = std::shared_ptr<agent::AgentProxy>(
            agent::AgentProxy::remote(QStringLiteral("dev-far"), QStringLiteral("emp-1"), &_events, invoke).release());
        proxy = std::make_unique<agent::CachedAgentProxy>(QStringLiteral("dev-far"), QStringLiteral("emp-1"),
                                                          agent::MessageStoreServiceImpl::getInstance(deviceId),
                                                          agent::CachedAgentProxy::SessionSummarySynced(), _remote);
    }
    // As in RemoteAgent, the cached proxy has to end before the members declared after it.
    ~HeldReadAgent() { proxy.reset(); }

    bool holdNextRead = false;
    // The test locks this before the save; its waiter count tells when the read has arrived at the
    // gate.
    base::AsyncMutex readHold;
    std::unique_ptr<agent::CachedAgentProxy> proxy;

private:
    QPointer<agent::AgentImpl> _agent;
    QString _deviceId;
    agent::AgentEventSource _events;
    std::shared_ptr<agent::AgentProxy> _remote;
};

TEST_F(EmployeeSkillControllerTest, ASkillSaveKeepsTheMcpServersTheAgentHoldsWhenItIsSent)
{
    agent::AiEmployeeEntity employee = createEmployee();
    // The cast is valid because the fixture's SetUp installed DeviceClientAdapter as the source of
    // `device`.
    auto &client = static_cast<DeviceClientAdapter *>(device)->client();
    agent::AgentImpl *agent = wait(client.context().agentManager().ensureLocalAgentForRpc(employee.uuid));
    ASSERT_TRUE(agent);
    const auto server = [](const char *url) {
        return base::Json{{"name", "docs"}, {"transportType", "http"}, {"url", url}, {"enabled", true}};
    };
    // Reads the skill manager directly, past controller and proxy, and gives one URL for each MCP
    // record. A record without a server or URL shows up as an empty string and is not skipped.
    const auto liveServers = [&] {
        QStringList urls;
        for (const agent::AiEmployeeSkillEntity &skill :
             wait(agent::SkillManagerImpl::getInstance(device->deviceId()).getSkills(employee.uuid)))
            if (skill.skillType == u"mcp")
                urls << agent::McpServerConfig::parseList(skill.config).value(0).url.value_or(QString());
        return urls;
    };
    wait(agent->setMcpConfigs({server("http://127.0.0.1:1/old")}));
    // Makes sure the old server is really stored; without it the later check could pass with
    // nothing to overwrite.
    ASSERT_EQ(liveServers(), QStringList{QStringLiteral("http://127.0.0.1:1/old")});

    HeldReadAgent remote(*agent, device->deviceId());
    EmployeeSkillController controller(employee);
    controller.setAgentProxy(remote.proxy.get());
    // The gate must be shut before the save starts, or the read would run through without
    // stopping.
    ASSERT_TRUE(remote.readHold.tryLock());
    remote.holdNextRead = true;
    // A QCoro task starts running when it is called, so the save proceeds up to the held read
    // while this test goes on. The task is kept so that its end can be awaited later.
    QCoro::Task<void> adding =
        controller.addFolderSkill(QStringLiteral("摘要"), QStringLiteral("/skills/摘要"), std::nullopt);
    // One waiter proves that the old set has been read but not yet delivered, which is the moment
    // at which the server has to change.
    ASSERT_TRUE(test::waitUntil([&] { return remote.readHold.waiterCount() == 1; }, 30000));
    // The MCP tab replaces the server meanwhile: a new record, the old one deleted.
    wait(agent->setMcpConfigs({server("http://127.0.0.1:1/new")}));
    // Opened only after the replacement is complete, so the save goes on with a set that names the
    // old server.
    remote.readHold.unlock();
    wait(std::move(adding));
    EXPECT_EQ(Toast::lastMessage(), EmployeeSkillController::kAdded);

    // Exactly one URL, the new one: the save must neither bring back the old record nor drop the
    // one that replaced it.
    EXPECT_EQ(liveServers(), QStringList{QStringLiteral("http://127.0.0.1:1/new")});
    ASSERT_EQ(controller.skills.size(), 1);
    EXPECT_EQ(controller.skills[0].name, QStringLiteral("摘要"));
}

TEST_F(EmployeeSkillControllerTest, ArchivesUnpackIntoTheSkillsFolderAndReplaceIt)
{
    EmployeeSkillController controller(createEmployee());
    // With an empty folder the paths built below would start at the file system's root.
    ASSERT_FALSE(skillsDir().isEmpty());
    const QString source = scratch.filePath("src");
    writeFile(source + "/SKILL.md", "# 摘要");
    writeFile(source + "/scripts/run.py", "print(1)");

    // ".ZIP" is dropped, ".Zip" is kept in the name.
    for (const auto &[file, folder] : {std::pair{QStringLiteral("my-skill.ZIP"), QStringLiteral("my-skill")},
                                       std::pair{QStringLiteral("other.Zip"), QStringLiteral("other.Zip")}}) {
        const QString archive = scratch.filePath(file);
        ASSERT_TRUE(zipFolder(source, archive));
        const auto result = wait(controller.extractSkillZip(archive));
        ASSERT_TRUE(result) << file.toStdString();
        EXPECT_EQ(result->name, folder);
        // Both sides are made absolute, so only the place is compared and not the way the path is
        // written.
        EXPECT_EQ(QDir(result->path).absolutePath(), QDir(skillsDir()).absoluteFilePath(folder));
        EXPECT_TRUE(QFile::exists(result->path + "/scripts/run.py"));
    }

    // A second import of the same name replaces the whole folder.
    writeFile(skillsDir() + "/my-skill/stale.txt");
    QFile::remove(source + "/scripts/run.py");
    // Has the same base name, so it aims at the same skill folder, but is a new file: the zip tool
    // adds to an archive that exists and would keep entries whose files are gone.
    const QString again = scratch.filePath("again/my-skill.zip");
    QDir().mkpath(QFileInfo(again).path());
    ASSERT_TRUE(zipFolder(source, again));
    ASSERT_TRUE(wait(controller.extractSkillZip(again)));
    EXPECT_FALSE(QFile::exists(skillsDir() + "/my-skill/stale.txt"));
    EXPECT_FALSE(QFile::exists(skillsDir() + "/my-skill/scripts/run.py"));
    EXPECT_TRUE(QFile::exists(skillsDir() + "/my-skill/SKILL.md"));
}

TEST_F(EmployeeSkillControllerTest, BadArchivesAndFolderNamesWriteNothing)
{
    EmployeeSkillController controller(createEmployee());
    const QDir parent = QFileInfo(skillsDir()).dir();
    // Created before the listing, so that the skills folder itself is in both lists and only new
    // neighbours make a difference.
    QDir().mkpath(skillsDir());
    const QStringList before = parent.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString source = scratch.filePath("src");
    writeFile(source + "/SKILL.md");

    // Names that are no single folder name below the skills folder.
    for (const QString &file : {QStringLiteral(".zip"), QStringLiteral("..zip"), QStringLiteral("...zip")}) {
        // Dropping the suffix leaves an empty name, `.` and `..` in turn. These would mean the
        // skills folder itself or its parent, and an import replaces its target folder.
        const QString archive = scratch.filePath(file);
        ASSERT_TRUE(zipFolder(source, archive));
        EXPECT_FALSE(wait(controller.extractSkillZip(archive))) << file.toStdString();
    }
    // Entries that would leave the folder.
    for (const QString &entry : {QStringLiteral("../escape.txt"), QStringLiteral("/etc/escape.txt"),
                                 QStringLiteral("C:/escape.txt"), QStringLiteral("a\\..\\..\\escape.txt")}) {
        const QString archive = scratch.filePath("evil.zip");
        QFile::remove(archive);
        ASSERT_TRUE(zipWithEntry(archive, entry));
        EXPECT_FALSE(wait(controller.extractSkillZip(archive))) << entry.toStdString();
        // The archive also holds the good entry ok/SKILL.md, so an `evil` folder would show that
        // part of it was unpacked before the refusal.
        EXPECT_FALSE(QDir(skillsDir()).exists("evil")) << entry.toStdString();
    }
    // An archive that does not exist gives an empty result, like a refused one.
    EXPECT_FALSE(wait(controller.extractSkillZip(scratch.filePath("missing.zip"))));
    EXPECT_EQ(parent.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_FALSE(QFile::exists(parent.absoluteFilePath("escape.txt")));

    // Both separators are refused on every platform, as is a drive prefix. localFolderPath throws
    // for such names, while extractSkillZip reports its refusals by an empty result.
    for (const QString &name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                                QStringLiteral("a\\b"), QStringLiteral("C:")})
        EXPECT_THROW(EmployeeSkillController::localFolderPath(name), std::exception) << name.toStdString();
    EXPECT_EQ(EmployeeSkillController::localFolderPath(QStringLiteral("摘要")),
              QDir(skillsDir()).filePath(QStringLiteral("摘要")));
}

TEST_F(EmployeeSkillScriptedTest, WithoutASkillsFolderNothingLandsBesideTheProgram)
{
    EmployeeSkillController controller(agent::AiEmployeeEntity{});
    const QString source = scratch.filePath("src");
    writeFile(source + "/SKILL.md");
    const QString archive = scratch.filePath("lone.zip");
    ASSERT_TRUE(zipFolder(source, archive));
    const QString cwd = QDir::currentPath();
    // A relative `skills` path would now resolve inside the scratch folder, where the check below
    // can see it.
    QDir::setCurrent(scratch.path());
    EXPECT_FALSE(wait(controller.extractSkillZip(archive)));
    EXPECT_FALSE(QDir(scratch.path()).exists(QStringLiteral("skills")));
    // The working directory belongs to the whole process and the scratch folder is removed with
    // the fixture, so it is put back for the tests that follow. EXPECT does not return early, so
    // this line is reached even after a failure above.
    QDir::setCurrent(cwd);
    EXPECT_THROW(EmployeeSkillController::localFolderPath(QStringLiteral("lone")), std::exception);
}

} // namespace
