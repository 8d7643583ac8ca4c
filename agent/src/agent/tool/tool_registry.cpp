/*
 * Holds an agent's tools in a vector and turns them into the definitions sent to an LLM provider.
 * Names are the keys: registering refuses a duplicate, replacing reuses the slot, and lookups scan
 * the vector, so registration order is kept in every listing. Conversion passes over nameless
 * tools, logs doubtful schemas and adapts names for Anthropic without touching the registered
 * tools.
 */
#include "agent/src/agent/tool/tool_registry.h"

#include <algorithm>

#include "agent/src/utils/logger.h"

#include <QRegularExpression>

#include <stdexcept>
#include <typeinfo>

namespace agent {
namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("ToolRegistry"));
    return logger;
}

const QRegularExpression &anthropicToolNameRegex()
{
    static const QRegularExpression regex(QStringLiteral("^[a-zA-Z0-9_-]{1,64}$"));
    return regex;
}

} // namespace

void ToolRegistry::registerTool(std::shared_ptr<AgentTool> tool)
{
    // The name is read before the pointer is moved into the vector, since the tool can't be
    // reached through it afterwards.
    const QString name = tool->name();
    if (contains(name)) {
        throw std::invalid_argument(
            QStringLiteral("工具 \"%1\" 已注册，不能重复注册").arg(name).toStdString());
    }
    _tools.push_back(std::move(tool));
}

// Adds one tool at a time, so when a duplicate throws, the tools ahead of it stay registered.
void ToolRegistry::registerTools(const QList<std::shared_ptr<AgentTool>> &tools)
{
    for (const auto &tool : tools)
        registerTool(tool);
}

void ToolRegistry::replaceTool(std::shared_ptr<AgentTool> tool)
{
    const QString name = tool->name();
    for (auto &entry : _tools) {
        if (entry->name() == name) {
            // Assigning into the slot keeps the tool's position in the lists built from the
            // vector.
            entry = std::move(tool);
            return;
        }
    }
    _tools.push_back(std::move(tool));
}

bool ToolRegistry::unregisterTool(const QString &name)
{
    const auto it = std::find_if(_tools.begin(), _tools.end(), [&](const auto &t) { return t->name() == name; });
    if (it == _tools.end())
        return false;
    _tools.erase(it);
    return true;
}

std::shared_ptr<AgentTool> ToolRegistry::getTool(const QString &name) const
{
    for (const auto &tool : _tools) {
        if (tool->name() == name)
            return tool;
    }
    return nullptr;
}

bool ToolRegistry::contains(const QString &name) const
{
    return getTool(name) != nullptr;
}

// The list is a new one but shares the tool objects, so changing the list leaves the registry
// alone while changing a tool does not.
QList<std::shared_ptr<AgentTool>> ToolRegistry::tools() const
{
    return QList<std::shared_ptr<AgentTool>>(_tools.begin(), _tools.end());
}

QStringList ToolRegistry::toolNames() const
{
    QStringList names;
    for (const auto &tool : _tools)
        names << tool->name();
    return names;
}

base::Json ToolRegistry::toMapList() const
{
    base::Json list = base::Json::array();
    for (const auto &tool : _tools)
        list.push_back(tool->toMap());
    return list;
}

// Schema problems are only logged and the tool is still offered; a blank name, before or after
// conversion, is what leaves a tool out.
QList<LlmToolDefinition> ToolRegistry::getLlmTools(LLMProvider provider) const
{
    QList<LlmToolDefinition> definitions;
    for (const auto &tool : _tools) {
        if (tool->name().trimmed().isEmpty()) {
            const AgentTool &unnamed = *tool;
            log().warn(QStringLiteral("skipping a tool without a name: %1").arg(QString::fromLatin1(typeid(unnamed).name())));
            continue;
        }
        const base::Json schema = tool->inputJsonSchema();
        // An empty object gets its own message, because the next test would otherwise report it as
        // lacking both type and properties.
        if (schema.is_object() && schema.empty()) {
            log().warn(QStringLiteral("tool %1 has an empty schema, using the default empty parameter schema").arg(tool->name()));
        } else if (!schema.is_object() || (!schema.contains("type") && !schema.contains("properties"))) {
            log().warn(QStringLiteral("tool %1 schema has neither type nor properties: %2")
                           .arg(tool->name(), base::jsonToString(schema)));
        }
        LlmToolDefinition definition = tool->toLlmTool();
        if (definition.name.trimmed().isEmpty()) {
            log().warn(QStringLiteral("skipping a tool whose converted name is empty"));
            continue;
        }
        if (provider == LLMProvider::anthropic)
            definition = _sanitizeToolForAnthropic(definition);
        log().debug(QStringLiteral("tool %1, schema type %2, %3 properties")
                        .arg(definition.name, QString::fromStdString(definition.parameters.value("type", std::string())))
                        .arg(definition.parameters.value("properties", base::Json::object()).size()));
        definitions << definition;
    }
    log().info(QStringLiteral("%1 valid tools for provider %2").arg(definitions.size()).arg(llmProviderName(provider)));
    return definitions;
}

// A name that already fits is returned unchanged. Otherwise "my tool (v2)!" becomes
// "my_tool__v2__", then "my_tool_v2_" once runs are merged, and finally "my_tool_v2".
LlmToolDefinition ToolRegistry::_sanitizeToolForAnthropic(const LlmToolDefinition &definition)
{
    if (anthropicToolNameRegex().match(definition.name).hasMatch())
        return definition;
    QString cleaned;
    for (const QChar c : definition.name) {
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
                          || c == u'-';
        cleaned += keep ? c : QChar(u'_');
    }
    static const QRegularExpression runs(QStringLiteral("_+"));
    cleaned.replace(runs, QStringLiteral("_"));
    // Runs are already merged, so there is at most one underscore to remove at each end.
    if (cleaned.startsWith(u'_'))
        cleaned.remove(0, 1);
    if (cleaned.endsWith(u'_'))
        cleaned.chop(1);
    // A name with no permitted letter, digit or hyphen, such as one written wholly in Chinese,
    // ends up empty here and gets the fixed name.
    if (cleaned.isEmpty())
        cleaned = QStringLiteral("skill_unnamed");
    else if (cleaned.size() > 64)
        cleaned = QString(QStringLiteral("skill_") + cleaned).left(64);
    LlmToolDefinition rebuilt = definition;
    rebuilt.name = cleaned;
    return rebuilt;
}

} // namespace agent
