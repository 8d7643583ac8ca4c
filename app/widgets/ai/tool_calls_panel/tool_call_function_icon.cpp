/*
 * Picks a glyph name for a tool from the first keyword found anywhere in its name, with a general
 * fallback.
 */
#include "app/widgets/ai/tool_calls_panel/tool_call_function_icon.h"

#include <initializer_list>

namespace tavrio {

QString toolCallFunctionIcon(const QString &functionName)
{
    struct Rule
    {
        const char *keyword;
        const char *icon;
    };
    // Order decides when several keywords match: "create_task" gets "add_circle" because "create"
    // precedes "task". Matches are plain substrings, so "thread" counts as "read", while "Read"
    // does not. A new keyword therefore has to be placed with the earlier ones in mind.
    static constexpr std::initializer_list<Rule> rules{
        {"read", "read_more"},    {"search", "search"},  {"grep", "search"},
        {"create", "add_circle"}, {"add", "add_circle"}, {"update", "edit"},
        {"edit", "edit"},         {"delete", "delete"},  {"remove", "delete"},
        {"list", "list"},         {"get", "list"},       {"glob", "folder_open"},
        {"find", "folder_open"},  {"bash", "terminal"},  {"execute", "terminal"},
        {"note", "note"},         {"task", "task"},      {"document", "description"},
        {"web", "language"},      {"http", "language"},
    };
    for (const Rule &rule : rules) {
        if (functionName.contains(QLatin1String(rule.keyword)))
            return QString::fromLatin1(rule.icon);
    }
    return QStringLiteral("build");
}

} // namespace tavrio
