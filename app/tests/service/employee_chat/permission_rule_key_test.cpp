/*
 * Pins down three helpers behind permission rules: the key derived from a tool call, the check
 * whether a command line needs the user's approval, and the mapping of permission type names to
 * the enum. The helpers are called directly on values, so the tests share no state and need no
 * order.
 */
#include "app/service/employee_chat/permission_rule_key.h"

#include <gtest/gtest.h>

using namespace tavrio;
using base::Json;

namespace {

TEST(PermissionRuleKeyTest, KeyTable)
{
    struct Row
    {
        const char *function;
        Json args;
        // No value and an empty string are different results: an empty path gives no key, while an
        // empty title gives a key that is empty.
        std::optional<QString> key;
    };
    // File and command tools take their key from an argument and give none when it is missing,
    // empty or not a string, as with the number 3 for bg_command. Note, task and doc tools add the
    // id to a prefix, so noteId n1 gives "note:n1", and without an id the bare prefix remains.
    // web_fetch falls back to its own name and ignores the url.
    const Row rows[] = {
        {"read_file", {{"path", "/a/b"}}, QStringLiteral("/a/b")},
        {"list_files", {{"path", ""}}, std::nullopt},
        {"grep", Json::object(), std::nullopt},
        {"bash", {{"command", "ls -la"}}, QStringLiteral("ls -la")},
        {"bg_command", {{"command", 3}}, std::nullopt},
        {"git_operations", {{"action", "status"}}, QStringLiteral("status")},
        {"create_note", {{"title", ""}}, QString()},
        {"create_task", Json::object(), QStringLiteral("create_task")},
        {"update_note", {{"noteId", "n1"}}, QStringLiteral("note:n1")},
        {"update_note", Json::object(), QStringLiteral("note")},
        {"delete_task", {{"taskId", "t9"}}, QStringLiteral("task:t9")},
        {"current_task_item", Json::object(), QStringLiteral("task_item")},
        {"set_doc_node_content", {{"nodeId", "d2"}}, QStringLiteral("doc:d2")},
        {"search_notes", Json::object(), QStringLiteral("note_search")},
        {"query_task_tree", Json::object(), QStringLiteral("task_search")},
        {"current_page", Json::object(), QStringLiteral("doc_search")},
        {"web_fetch", {{"url", "x"}}, QStringLiteral("web_fetch")},
    };
    for (const Row &r : rows)
        EXPECT_EQ(permissionKeyForCheck(QString::fromUtf8(r.function), r.args), r.key) << r.function << r.args.dump();
}

TEST(PermissionRuleKeyTest, LinesARuleMustNotPassAlone)
{
    // Plain pipes and && pass. Command substitution, redirection in either direction, a line
    // break, a parenthesised group and an unclosed quote each need approval, and so does
    // "2>/dev/null", which discards output.
    const std::pair<const char *, bool> rows[] = {
        {"git log", false},
        {"git log --oneline | head -5", false},
        {"ls && pwd", false},
        {"git log $(rm -rf ~)", true},
        {"git log `rm -rf ~`", true},
        {"cat x > ~/.bashrc", true},
        {"cat x >> ~/.bashrc", true},
        {"echo hi 2>/dev/null", true},
        {"sort < input", true},
        {"git status\nrm -rf ~", true},
        {"ls\r\nrm x", true},
        {"(rm -rf ~)", true},
        {"echo 'unbalanced", true},
    };
    for (const auto &[line, needs] : rows)
        EXPECT_EQ(commandNeedsUserApproval(QString::fromUtf8(line)), needs) << line;
}

TEST(PermissionRuleKeyTest, PermissionTypeSpellings)
{
    // Snake case and camel case names lead to the same enum value, and command_execute is another
    // name for bashCommand.
    EXPECT_EQ(normalizePermissionType(QStringLiteral("command_execute")), PermissionType::bashCommand);
    EXPECT_EQ(normalizePermissionType(QStringLiteral("bashCommand")), PermissionType::bashCommand);
    EXPECT_EQ(normalizePermissionType(QStringLiteral("file_read")), PermissionType::fileRead);
    EXPECT_EQ(normalizePermissionType(QStringLiteral("noteRead")), PermissionType::noteRead);
    // An unknown name gives no value instead of some default type.
    EXPECT_EQ(normalizePermissionType(QStringLiteral("nonsense")), std::nullopt);
}

} // namespace
