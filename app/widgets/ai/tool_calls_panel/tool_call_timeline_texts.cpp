/*
 * Turns a tool call into the short strings of its timeline row. The title joins the call's label
 * with a Bash command or with key arguments looked up by function name; the summaries parse
 * arguments and results as JSON and fall back to the shortened raw text. Nothing is stored but a
 * constant lookup table, so the functions can be called in any order. displayTitle tries the Bash
 * path first and uses key arguments when that gives nothing.
 */
#include "app/widgets/ai/tool_calls_panel/tool_call_timeline_texts.h"

#include "app/service/employee_chat/tool_call_labels.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_state.h"

#include <QHash>
#include <QStringList>

namespace tavrio {

namespace {

// Each key lists its spellings: the one the table names first, then the
// in-app MCP server's own parameter name, so titles find their argument.
using KeyChoices = QList<QStringList>;

// The outer list sets the order of values in the title, each inner list the order in which names
// are tried. The table is built on first use and kept.
const QHash<QString, KeyChoices> &keyArgumentTable()
{
    static const QHash<QString, KeyChoices> table{
        {QStringLiteral("Read"), {{QStringLiteral("path")}}},
        {QStringLiteral("Grep"), {{QStringLiteral("pattern")}, {QStringLiteral("path")}}},
        {QStringLiteral("Glob"), {{QStringLiteral("pattern")}}},
        {QStringLiteral("mcp__tavrio__create_note"), {{QStringLiteral("title")}}},
        {QStringLiteral("mcp__tavrio__update_note"),
         {{QStringLiteral("id"), QStringLiteral("note_id")}, {QStringLiteral("title")}}},
        {QStringLiteral("mcp__tavrio__search_notes"), {{QStringLiteral("query"), QStringLiteral("keyword")}}},
        {QStringLiteral("mcp__tavrio__create_task"), {{QStringLiteral("title")}}},
        {QStringLiteral("mcp__tavrio__search_tasks"), {{QStringLiteral("query"), QStringLiteral("keyword")}}},
        {QStringLiteral("mcp__tavrio__update_task"),
         {{QStringLiteral("id"), QStringLiteral("taskId")}, {QStringLiteral("title")}}},
        {QStringLiteral("mcp__tavrio__get_task"), {{QStringLiteral("id"), QStringLiteral("taskId")}}},
    };
    return table;
}

} // namespace

QString ToolCallTimelineTexts::shortenString(const QString &text, int maxLength)
{
    // The limit excludes the dots: with maxLength 20, a 25-character text becomes 20 characters
    // plus three dots, 23 in all, while one of exactly 20 stays whole.
    return text.size() > maxLength ? text.left(maxLength) + QStringLiteral("...") : text;
}

QString ToolCallTimelineTexts::valueText(const base::Json &value)
{
    return value.is_string() ? base::fromStd(value.get<std::string>()) : base::jsonToString(value);
}

QString ToolCallTimelineTexts::shortenValue(const base::Json *value)
{
    if (!value || value->is_null())
        return QStringLiteral("null");
    return shortenString(valueText(*value), kValueLimit);
}

std::optional<QString> ToolCallTimelineTexts::extractBashCommand(const QString &arguments)
{
    const auto value = base::tryParseJson(arguments);
    if (!value)
        return std::nullopt;
    auto command = base::stringMember(*value, "command");
    if (!command)
        return std::nullopt;
    return shortenString(*command, kBashCommandLimit);
}

// Takes at most one value per table entry. For mcp__tavrio__update_note, {"note_id": 7, "title":
// "Plan"} finds no id, falls to note_id and gives "7, Plan". Missing and null members are skipped;
// with none left the result is nullopt.
std::optional<QString> ToolCallTimelineTexts::extractKeyArgs(const QString &functionName, const QString &arguments)
{
    const auto row = keyArgumentTable().constFind(functionName);
    if (row == keyArgumentTable().constEnd())
        return std::nullopt;
    const auto value = base::tryParseJson(arguments);
    if (!value || !value->is_object())
        return std::nullopt;
    QStringList pieces;
    for (const QStringList &spellings : *row) {
        for (const QString &key : spellings) {
            const auto it = value->find(key.toStdString());
            if (it == value->end() || it->is_null())
                continue;
            pieces << shortenString(valueText(*it), kKeyArgLimit);
            break;
        }
    }
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.join(QStringLiteral(", "));
}

// The limit is strict: 100 characters give false, 101 give true unless the function is Bash, whose
// command the title already shows.
bool ToolCallTimelineTexts::shouldShowDetailedArgs(const QString &functionName, const QString &arguments)
{
    return functionName != QLatin1String("Bash") && arguments.size() > kArgumentsLimit;
}

QString ToolCallTimelineTexts::displayTitle(const ToolCallEntry &entry)
{
    const QString functionName = toolCallFunctionName(entry);
    const QString name = ToolCallLabels::chineseName(functionName);
    const QString arguments = entry.toolCall.functionArguments.value_or(QString());
    if (arguments.isEmpty())
        return name;
    if (functionName == QLatin1String("Bash")) {
        // An empty command is still a value, so emptiness is tested apart from presence; otherwise
        // the title would end in a bare colon.
        if (auto command = extractBashCommand(arguments); command && !command->isEmpty())
            return name + QStringLiteral(": ") + *command;
    }
    if (auto keys = extractKeyArgs(functionName, arguments); keys && !keys->isEmpty())
        return name + QStringLiteral(": ") + *keys;
    return name;
}

// Shows at most three members: {"a": 1, "b": null, "c": "x", "d": 2} gives "a: 1, b: null, c: x".
// An empty object gives an empty string.
QString ToolCallTimelineTexts::argumentsSummary(const QString &arguments)
{
    const auto value = base::tryParseJson(arguments);
    if (!value || !value->is_object())
        return shortenString(arguments, kArgumentsLimit);
    QStringList pieces;
    for (auto it = value->begin(); it != value->end() && pieces.size() < 3; ++it)
        pieces << base::fromStd(it.key()) + QStringLiteral(": ") + shortenValue(&it.value());
    return pieces.join(QStringLiteral(", "));
}

// Picks the first match in the order id, count, total, success: {"count": 3, "total": 40} reads
// "找到 3 条结果". A success member that is not a boolean is passed over, and the raw text is then
// shortened.
QString ToolCallTimelineTexts::resultSummary(const ToolCallEntry &entry)
{
    if (toolCallState(entry) == ToolCallState::failed)
        return entry.errorMessage().value_or(QStringLiteral("执行失败"));
    const auto &text = entry.result ? entry.result->functionResult : std::nullopt;
    if (!text)
        return QStringLiteral("执行完成");
    if (const auto value = base::tryParseJson(*text); value && value->is_object()) {
        if (const auto it = value->find("id"); it != value->end())
            return QStringLiteral("ID: ") + valueText(*it);
        if (const auto it = value->find("count"); it != value->end())
            return QStringLiteral("找到 ") + valueText(*it) + QStringLiteral(" 条结果");
        if (const auto it = value->find("total"); it != value->end())
            return QStringLiteral("共 ") + valueText(*it) + QStringLiteral(" 条");
        if (const auto it = value->find("success"); it != value->end() && it->is_boolean())
            return it->get<bool>() ? QStringLiteral("操作成功") : QStringLiteral("操作失败");
    }
    return shortenString(*text, kResultLimit);
}

} // namespace tavrio
