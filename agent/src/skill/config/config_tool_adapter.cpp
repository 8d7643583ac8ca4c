#include "agent/src/skill/config/config_tool_adapter.h"

#include "agent/src/skill/folder/folder_tool_adapter.h"

namespace agent {

ConfigToolAdapter::ConfigToolAdapter(QString name, QString skillName, QString description, QString prompt,
                                     base::Json parameters, bool requiresPermission)
    : _name(std::move(name)), _skillName(std::move(skillName)), _description(std::move(description)),
      _prompt(std::move(prompt)), _parameters(std::move(parameters)), _requiresPermission(requiresPermission)
{
}

QString ConfigToolAdapter::description() const
{
    return _description.isEmpty() ? _skillName : _description;
}

base::Json ConfigToolAdapter::inputJsonSchema() const
{
    if (_parameters.empty())
        return base::Json{{"type", "object"}, {"properties", base::Json::object()}};
    if (_parameters.contains("type"))
        return _parameters;
    base::Json schema{{"type", "object"}};
    for (const auto &[key, value] : _parameters.items())
        schema[key] = value;
    return schema;
}

QCoro::Task<tool::ToolResult> ConfigToolAdapter::execute(base::Json arguments)
{
    QString text = _prompt;
    if (arguments.is_object()) {
        for (const auto &[key, value] : arguments.items())
            text.replace(QStringLiteral("{{") + base::fromStd(key) + QStringLiteral("}}"),
                         FolderToolAdapter::valueText(value));
    }
    co_return tool::ToolResult::success(text);
}

} // namespace agent
