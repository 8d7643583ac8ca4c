#include "app/service/ai/permission_records.h"

#include <QRegularExpression>

#include <stdexcept>

namespace tavrio {

namespace {

bool has(const base::Json &json, const char *key) { return json.is_object() && json.contains(key) && !json[key].is_null(); }

std::optional<bool> optBool(const base::Json &json, const char *key, bool fallback)
{
    if (!json.contains(key) || json[key].is_null())
        return fallback;
    if (!json[key].is_boolean())
        throw std::invalid_argument(std::string(key) + " 不是布尔值");
    return json[key].get<bool>();
}

QString optText(const base::Json &json, const char *key)
{
    if (!json.contains(key) || json[key].is_null())
        return {};
    if (!json[key].is_string())
        throw std::invalid_argument(std::string(key) + " 不是文本");
    return base::fromStd(json[key].get<std::string>());
}

QList<StoredPermissionRule> rulesFrom(const base::Json &json)
{
    QList<StoredPermissionRule> rules;
    if (!json.contains("rules") || json["rules"].is_null())
        return rules;
    if (!json["rules"].is_array())
        throw std::invalid_argument("rules 不是列表");
    for (const auto &r : json["rules"])
        rules.append(StoredPermissionRule::fromJson(r));
    return rules;
}

base::Json rulesTo(const QList<StoredPermissionRule> &rules)
{
    base::Json list = base::Json::array();
    for (const auto &r : rules)
        list.push_back(r.toJson());
    return list;
}


} // namespace

PermissionRule PermissionRule::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("规则不是对象");
    if (!json.contains("id") || !json["id"].is_string())
        throw std::invalid_argument("缺少 id");
    if (!json.contains("pattern") || !json["pattern"].is_string())
        throw std::invalid_argument("缺少 pattern");
    PermissionRule rule;
    rule.id = base::fromStd(json["id"].get<std::string>());
    rule.pattern = base::fromStd(json["pattern"].get<std::string>());
    const QString typeName = optText(json, "permissionType");
    for (int i = 0; i <= int(PermissionType::other); ++i)
        if (permissionTypeName(PermissionType(i)) == typeName)
            rule.permissionType = PermissionType(i);
    rule.isAllowed = *optBool(json, "isAllowed", true);
    if (has(json, "projectUuid"))
        rule.projectUuid = optText(json, "projectUuid");
    if (has(json, "sessionId"))
        rule.sessionId = optText(json, "sessionId");
    if (has(json, "createdAt")) {
        rule.createdAt = QDateTime::fromString(optText(json, "createdAt"), Qt::ISODateWithMs);
        if (!rule.createdAt.isValid())
            throw std::invalid_argument("createdAt 不是日期");
    } else {
        rule.createdAt = QDateTime::currentDateTime();
    }
    return rule;
}

base::Json PermissionRule::toJson() const
{
    auto opt = [](const std::optional<QString> &v) { return v ? base::Json(base::toStd(*v)) : base::Json(); };
    return base::Json{{"id", base::toStd(id)},
                      {"permissionType", base::toStd(permissionTypeName(permissionType))},
                      {"pattern", base::toStd(pattern)},
                      {"isAllowed", isAllowed},
                      {"projectUuid", opt(projectUuid)},
                      {"sessionId", opt(sessionId)},
                      {"createdAt", base::toStd(createdAt.toString(Qt::ISODateWithMs))}};
}

bool PermissionRule::matches(const QString &value) const
{
    const QRegularExpression re(pattern);
    return re.isValid() && re.match(value).hasMatch();
}

StoredPermissionRule StoredPermissionRule::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("规则不是对象");
    return {optText(json, "pattern"), optText(json, "description"), *optBool(json, "isAllowed", true)};
}

base::Json StoredPermissionRule::toJson() const
{
    return base::Json{{"pattern", base::toStd(pattern)},
                      {"description", base::toStd(description)},
                      {"isAllowed", isAllowed}};
}

GlobalPermissionConfig GlobalPermissionConfig::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("配置不是对象");
    return {*optBool(json, "enabled", false), rulesFrom(json)};
}

base::Json GlobalPermissionConfig::toJson() const
{
    return base::Json{{"enabled", enabled}, {"rules", rulesTo(rules)}};
}

ProjectPermissionConfig ProjectPermissionConfig::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("配置不是对象");
    ProjectPermissionConfig config;
    config.enabled = *optBool(json, "enabled", false);
    if (json.contains("options") && !json["options"].is_null()) {
        if (!json["options"].is_object())
            throw std::invalid_argument("options 不是对象");
        config.options = json["options"];
    }
    config.rules = rulesFrom(json);
    return config;
}

base::Json ProjectPermissionConfig::toJson() const
{
    return base::Json{{"enabled", enabled}, {"options", options}, {"rules", rulesTo(rules)}};
}

std::optional<QString> permissionCategoryCode(PermissionType type)
{
    switch (type) {
    case PermissionType::fileRead:
    case PermissionType::directoryList: return QStringLiteral("file_read");
    case PermissionType::fileWrite: return QStringLiteral("file_write");
    case PermissionType::fileDelete: return QStringLiteral("file_delete");
    case PermissionType::filePatch: return QStringLiteral("file_patch");
    case PermissionType::bashCommand: return QStringLiteral("command_execute");
    case PermissionType::directoryCreate: return QStringLiteral("directory_create");
    case PermissionType::noteRead: return QStringLiteral("note_read");
    case PermissionType::noteWrite:
    case PermissionType::noteDelete: return QStringLiteral("note_write");
    case PermissionType::taskRead: return QStringLiteral("task_read");
    case PermissionType::taskWrite:
    case PermissionType::taskDelete: return QStringLiteral("task_write");
    case PermissionType::docRead: return QStringLiteral("document_read");
    case PermissionType::docWrite:
    case PermissionType::docDelete: return QStringLiteral("document_write");
    case PermissionType::gitOperations: return QStringLiteral("git_operations");
    case PermissionType::other: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tavrio
