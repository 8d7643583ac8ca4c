#include "agent/src/skill/folder/folder_skill_config.h"

#include "agent/src/persistence/state_error.h"

#include "base/safe_path.h"

#include <QRegularExpression>

namespace agent {

namespace {

std::optional<QString> optionalText(const base::Json &map, const char *key, const char *alias = nullptr)
{
    auto it = map.find(key);
    if ((it == map.end() || it->is_null()) && alias)
        it = map.find(alias);
    if (it == map.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw TypeError(QStringLiteral("技能配置字段类型错误: %1").arg(QString::fromUtf8(key)));
    return base::fromStd(it->get<std::string>());
}

// Prompt and resource files are named inside their own folder; anything that
// could reach another place (separators, "..", absolute paths) is refused.
std::optional<QString> fileName(const base::Json &map, const char *key, const char *alias)
{
    const auto name = optionalText(map, key, alias);
    if (name && !base::isSafeName(*name))
        throw FormatError(QStringLiteral("技能文件名无效（只能是单个文件名）: ") + *name);
    return name;
}

} // namespace

QString folderBaseName(const QString &folderPath)
{
    QString path = folderPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

base::Json FolderSkillConfig::contentSchema()
{
    return base::Json{{"type", "object"},
                      {"properties", {{"content", {{"type", "string"}}}}},
                      {"required", base::Json::array({"content"})}};
}

FolderToolDef FolderToolDef::fromMap(const base::Json &map)
{
    if (!map.is_object())
        throw TypeError(QStringLiteral("技能工具定义必须是映射"));
    FolderToolDef def;
    def.name = optionalText(map, "name").value_or(QString());
    def.description = optionalText(map, "description").value_or(QString());
    def.promptFile = fileName(map, "prompt_file", "prompt");
    def.resourceFile = fileName(map, "resource_file", "resource");
    auto permission = map.find("requires_permission");
    if (permission == map.end() || permission->is_null())
        permission = map.find("requiresPermission");
    if (permission != map.end() && !permission->is_null()) {
        if (!permission->is_boolean())
            throw TypeError(QStringLiteral("技能配置字段类型错误: requires_permission"));
        def.requiresPermission = permission->get<bool>();
    }
    if (const auto parameters = map.find("parameters"); parameters != map.end() && !parameters->is_null()) {
        if (!parameters->is_object())
            throw TypeError(QStringLiteral("技能配置字段类型错误: parameters"));
        def.parameters = *parameters;
    }
    return def;
}

FolderSkillConfig FolderSkillConfig::fromDocument(const SkillMdDocument &document, const QString &folderPath)
{
    FolderSkillConfig config;
    config.body = document.body;
    if (document.isRawMarkdown()) {
        config.name = folderBaseName(folderPath);
        static const QRegularExpression headingPrefix(QStringLiteral("^\\s*#+\\s*"));
        const QStringList lines = document.body.split(QLatin1Char('\n'));
        std::optional<QString> heading;
        for (const QString &line : lines) {
            if (line.trimmed().startsWith(QLatin1Char('#'))) {
                heading = QString(line).remove(headingPrefix).trimmed();
                break;
            }
        }
        config.description = heading.value_or(lines.isEmpty() ? QString() : lines.first().trimmed());
        config.tools << FolderToolDef{config.name, config.description, std::nullopt, std::nullopt, false,
                                      contentSchema()};
        return config;
    }
    const base::Json &front = document.frontMatter;
    config.name = optionalText(front, "name").value_or(folderBaseName(folderPath));
    config.description = optionalText(front, "description").value_or(QString());
    const auto tools = front.find("tools");
    if (tools != front.end() && tools->is_array()) {
        for (const auto &entry : *tools)
            config.tools << FolderToolDef::fromMap(entry);
    } else {
        config.tools << FolderToolDef{config.name, config.description.isEmpty() ? config.name : config.description,
                                      std::nullopt, std::nullopt, false, contentSchema()};
    }
    return config;
}

} // namespace agent
