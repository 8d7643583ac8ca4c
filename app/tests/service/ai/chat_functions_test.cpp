#include "app/service/ai/chat_functions.h"

#include "app/service/ai/chat_service_impl.h"
#include "app/service/ai/permission_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavrio;
using base::test::wait;

namespace {

class ChatFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        ConfigServiceImpl::resetForTesting();
        PermissionService::resetForTesting();
        ChatFunctions::clearForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceConfig s;
        s.uuid = "sp";
        s.storagePath = home.file("space");
        wait(SpaceConfigService::instance().addConfig(s));
        wait(SpaceConfigService::instance().updateCurrentSpace("sp"));
        PermissionService::instance();
        add(ToolSet::note, "create_note", PermissionType::noteRead);
        add(ToolSet::nav, "open_note", std::nullopt);
        add(ToolSet::fs, "read_file", PermissionType::fileRead);
        add(ToolSet::doc, "current_page", PermissionType::docRead, [](base::Json, ToolCallContext) -> QCoro::Task<FunctionResult> {
            throw std::runtime_error("boom");
            co_return FunctionResult::success("current_page", base::Json::object());
        });
    }
    void TearDown() override
    {
        ChatFunctions::clearForTesting();
        PermissionService::resetForTesting();
        ConfigServiceImpl::resetForTesting();
        base::setConsoleSinkForTesting({});
    }
    void add(ToolSet set, const QString &name, std::optional<PermissionType> type, ToolHandler handler = {})
    {
        if (!handler)
            handler = [this, name](base::Json args, ToolCallContext context) -> QCoro::Task<FunctionResult> {
                calls.append(name + u'@' + context.spaceId + u'/' + context.sessionId.value_or("null"));
                co_return FunctionResult::success(name, base::Json{{"args", args}});
            };
        ChatFunctions::registerTool({set, {name, "说明", base::Json{{"type", "object"}, {"properties", base::Json::object()}}},
                                     type, handler});
    }
    FunctionResult call(const QString &name, base::Json args = base::Json::object())
    {
        return wait(ChatFunctions::executeFunction(name, std::move(args), std::nullopt, std::nullopt, "sp"));
    }
    static void allowAll(const QString &code)
    {
        ConfigServiceImpl::instance().writeConfig("global_permission_sp_" + code,
                                                  QStringLiteral(R"({"enabled":true,"rules":[{"pattern":".*"}]})"));
    }
    static void refuseAll(const QString &code)
    {
        ConfigServiceImpl::instance().writeConfig(
            "global_permission_sp_" + code, QStringLiteral(R"({"enabled":true,"rules":[{"pattern":"","isAllowed":false}]})"));
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    base::test::TempHome home;
    QStringList calls;
};

} // namespace

// A name reaches the set its tool was registered in, and nothing else does.
TEST_F(ChatFunctionsTest, RoutesNamesToTheirSets)
{
    ChatFunctions::clearForTesting();
    ChatFunctions::install();
    ChatServiceImpl::setDefaultToolRunner(nullptr);
    const std::pair<const char *, std::optional<ToolSet>> cases[] = {
        {"current_page", ToolSet::doc},      {"open_note", ToolSet::nav},     {"grep", ToolSet::fs},
        {"query_task_tree", ToolSet::task},  {"update_doc_node", ToolSet::doc}, {"search_task_items", ToolSet::task},
        {"get_project_skill_detail", ToolSet::project}, {"navigate_to", ToolSet::nav},
        {"create_notes_x", std::nullopt},   {"read_file2", std::nullopt},    {"Read_file", std::nullopt},
        {"update_doc_group", std::nullopt},  {"", std::nullopt},
    };
    for (const auto &[name, set] : cases)
        EXPECT_EQ(ChatFunctions::_route(name), set) << name;
}

TEST_F(ChatFunctionsTest, FailuresAreResultsWithFixedTexts)
{
    allowAll("file_read");
    allowAll("document_read");
    struct Case
    {
        const char *name;
        base::Json args;
        QString error;
    };
    const Case cases[] = {
        {"read_file_now", base::Json::object(), "未知函数: read_file_now"},
        {"Create_note", base::Json::object(), "未知函数: Create_note"},
        {"open_door", base::Json::object(), "未知函数: open_door"},
        {"current_page", base::Json::object(), "执行函数失败: boom"},
        {"read_file", {{"path", 3}}, "执行函数失败: 参数 path 不是文本"},
    };
    for (const Case &c : cases) {
        const FunctionResult r = call(c.name, c.args);
        EXPECT_FALSE(r.isSuccess) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.functionName, QString(c.name));
    }
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ChatFunctionsTest, GatedToolsPassThePermissionCheckAndNavigationDoesNot)
{
    refuseAll("note_read");
    const FunctionResult refused = call("create_note", {{"title", "t"}});
    EXPECT_EQ(refused.error, QStringLiteral("该权限在全局配置中已被禁用或拒绝"));
    EXPECT_TRUE(call("open_note", {{"noteId", "n"}}).isSuccess);
    allowAll("note_read");
    settle();
    const FunctionResult ran = call("create_note", {{"title", "t"}});
    ASSERT_TRUE(ran.isSuccess);
    EXPECT_EQ((*ran.data)["args"]["title"], "t");
    EXPECT_EQ(calls, (QStringList{"open_note@sp/null", "create_note@sp/null"}));
}

TEST_F(ChatFunctionsTest, WaitsForTheUserWhenNoRuleDecides)
{
    PermissionService::instance().subscribe([](std::shared_ptr<PermissionRequest> r) {
        QTimer::singleShot(0, [id = r->id] { wait(PermissionService::instance().approvePermission(id, ApprovalMode::once)); });
    });
    ChatFunctionRunner runner;
    const ChatToolResult r = wait(runner.executeFunction("create_note", {{"title", "t"}}, std::nullopt, "s1", "sp"));
    EXPECT_TRUE(r.success);
    EXPECT_EQ(calls, QStringList{"create_note@sp/s1"});
    ASSERT_EQ(runner.definitions().size(), 4);
    EXPECT_EQ(runner.definitions().first().name, QStringLiteral("create_note"));
    EXPECT_EQ(runner.definitions().last().name, QStringLiteral("read_file"));
}

// The whole catalogue the model is offered, in the dispatcher's order. A
// changed definition shows as a diff against the file; the actual list is
// written beside the test binary's working folder to compare.
TEST_F(ChatFunctionsTest, TheInstalledCatalogueMatchesItsGoldenFile)
{
    ChatFunctions::clearForTesting();
    ChatFunctions::install();
    ChatServiceImpl::setDefaultToolRunner(nullptr);
    base::Json all = base::Json::array();
    for (const FunctionDefinition &d : ChatFunctions::_allDefinitions())
        all.push_back({{"name", base::toStd(d.name)}, {"description", base::toStd(d.description)},
                       {"parameters", d.parameters}});
    const std::string actual = all.dump(2) + "\n";
    QFile golden(qEnvironmentVariable("TAVRIO_SOURCE_DIR") + QStringLiteral("/app/tests/service/ai/golden/function_definitions.json"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    const std::string expected = golden.readAll().toStdString();
    if (actual != expected) {
        QFile out(QStringLiteral("function_definitions.actual.json"));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.data(), qint64(actual.size()));
    }
    EXPECT_EQ(all.size(), 49u);
    EXPECT_EQ(actual, expected);
}
