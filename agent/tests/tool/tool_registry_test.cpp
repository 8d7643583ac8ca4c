/*
 * Pins down what the tool registry promises its callers: unique names, registration order, the
 * permission data of the builtin tools, and the tool definitions handed to language models. Most
 * cases build throwaway tools through makeTool, while the builtin case loads the real table. The
 * last two tests cover the repair of incomplete schemas and the renaming applied for one provider
 * only.
 */
#include "agent/src/agent/tool/builtin/builtin_tools.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/tool_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace agent {
namespace {

std::shared_ptr<AgentTool> makeTool(QString name, base::Json schema, QString description = QStringLiteral("d"))
{
    ToolSpec spec;
    spec.name = std::move(name);
    spec.description = std::move(description);
    spec.inputJsonSchema = std::move(schema);
    return std::make_shared<TableTool>(std::move(spec));
}

TEST(ToolRegistryTest, DuplicateRegistrationRaisesAndKeepsTheFirst)
{
    ToolRegistry registry;
    auto first = makeTool(QStringLiteral("file_read"), base::Json::object());
    registry.registerTool(first);
    try {
        registry.registerTool(makeTool(QStringLiteral("file_read"), base::Json::object()));
        // Reached only when the second registration did not throw. An exception of another type is
        // not caught here and fails the test through gtest.
        FAIL() << "no error";
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("工具 \"file_read\" 已注册，不能重复注册"));
    }
    // Compares shared pointers, so it proves that the very first object is still registered, not
    // merely one with the same name.
    EXPECT_EQ(registry.getTool(QStringLiteral("file_read")), first);
    EXPECT_EQ(registry.length(), 1);
}

TEST(ToolRegistryTest, BuiltinToolsInTableOrderWithTheirPermissionProfile)
{
    ToolRegistry registry;
    registry.registerTools(BuiltinTools::all());
    const QStringList expected = {
        "end", "confirm", "file_read", "file_write", "file_list", "content_search", "command_execute",
        "bg_command", "git_operations", "file_info", "file_copy", "file_delete", "directory_create",
        "schedule_task", "spawn_sub_agent", "web_fetch", "web_search_prime", "env_info", "file_patch",
        "code_symbols", "todo_manage", "spec_manage", "project_list", "send_file_message",
        "query_conversation_history"};
    // The comparison covers order as well as content, so adding, removing or moving a builtin tool
    // means changing this list too.
    EXPECT_EQ(registry.toolNames(), expected);

    int withKey = 0;
    // Counts the tools whose map has the key at all: 10 of the 25 listed above. A tool that gains
    // or loses its permission argument changes this number.
    for (const auto &map : registry.toMapList())
        withKey += map.contains("permissionArgKey") ? 1 : 0;
    EXPECT_EQ(withKey, 10);

    const auto bg = registry.getTool(QStringLiteral("bg_command"));
    EXPECT_TRUE(bg->requiresPermission());
    // The permission type need not be the tool's own name: bg_command shares the one of
    // command_execute, and send_file_message below shares the one of file_read.
    EXPECT_EQ(bg->permissionType(), QStringLiteral("command_execute"));
    EXPECT_EQ(registry.getTool(QStringLiteral("file_copy"))->permissionArgKey(), QStringLiteral("destination"));
    EXPECT_EQ(registry.getTool(QStringLiteral("send_file_message"))->permissionType(), QStringLiteral("file_read"));
    EXPECT_FALSE(registry.getTool(QStringLiteral("end"))->requiresPermission());
    // A fresh list on every call.
    EXPECT_NE(BuiltinTools::all().first(), BuiltinTools::all().first());
}

TEST(ToolRegistryTest, MalformedSchemaGetsDefaults)
{
    // The schema has no "type", one property that is a text instead of an object, and one that has
    // only an enum. The first gap is filled with "object", "bad" is dropped, and "p" gets a type
    // and an empty description while its two enum values stay. The empty tool description becomes
    // the name plus " tool".
    const auto tool = makeTool(QStringLiteral("t"),
                               base::Json{{"properties", {{"bad", "text"}, {"p", {{"enum", {"a", "b"}}}}}}},
                               QString());
    const LlmToolDefinition def = tool->toLlmTool();
    EXPECT_EQ(def.parameters["type"], "object");
    EXPECT_FALSE(def.parameters["properties"].contains("bad"));
    EXPECT_EQ(def.parameters["properties"]["p"]["type"], "string");
    EXPECT_EQ(def.parameters["properties"]["p"]["description"], "");
    EXPECT_EQ(def.parameters["properties"]["p"]["enum"].size(), 2u);
    EXPECT_EQ(def.description, QStringLiteral("t tool"));
}

TEST(ToolRegistryTest, AnthropicNameSanitising)
{
    // The rows show that outer underscores are kept in a name that was valid from the start
    // ("__ok") but not in one that had to be changed (" a_" becomes "a"). A name with nothing
    // usable left gets a fixed replacement.
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("a b.c"), QStringLiteral("a_b_c")},
        {QStringLiteral("__ok"), QStringLiteral("__ok")},
        {QStringLiteral(" a_"), QStringLiteral("a")},
        {QStringLiteral("!!!"), QStringLiteral("skill_unnamed")},
    };
    for (const auto &c : cases) {
        LlmToolDefinition def{c.in, QStringLiteral("d"), base::Json::object()};
        EXPECT_EQ(ToolRegistry::_sanitizeToolForAnthropic(def).name, c.out) << c.in.toStdString();
    }
    // The input has 71 characters. The result must have exactly 64 including the "skill_" prefix,
    // which leaves 58 for the rest.
    LlmToolDefinition longName{QString(70, u'x') + QStringLiteral("."), QStringLiteral("d"), base::Json::object()};
    const QString cut = ToolRegistry::_sanitizeToolForAnthropic(longName).name;
    EXPECT_EQ(cut.size(), 64);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("skill_")));

    ToolRegistry registry;
    registry.registerTool(makeTool(QStringLiteral("a b"), base::Json::object()));
    // One registered tool yields both names, so the renaming belongs to the output for a provider
    // and leaves the registered name alone.
    EXPECT_EQ(registry.getLlmTools(LLMProvider::anthropic).first().name, QStringLiteral("a_b"));
    EXPECT_EQ(registry.getLlmTools(LLMProvider::openai).first().name, QStringLiteral("a b"));
}

} // namespace
} // namespace agent
