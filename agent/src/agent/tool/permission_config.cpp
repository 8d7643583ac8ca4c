#include "agent/src/agent/tool/permission_config.h"

#include "agent/src/agent/tool/command_analysis.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"

namespace agent {
namespace {

Logger &log()
{
    static Logger logger(QStringLiteral("PermissionConfig"));
    return logger;
}

QList<PermissionRule> readRules(const base::Json &map, const char *key)
{
    QList<PermissionRule> rules;
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return rules;
    if (!it->is_array())
        throw TypeError(QStringLiteral("%1 is not a list").arg(QString::fromLatin1(key)));
    for (const auto &item : *it)
        rules << PermissionRule::fromJson(item);
    return rules;
}

base::Json writeRules(const QList<PermissionRule> &rules)
{
    base::Json list = base::Json::array();
    for (const PermissionRule &rule : rules)
        list.push_back(rule.toJson());
    return list;
}

} // namespace

PermissionConfig PermissionConfig::fromMap(const base::Json &map)
{
    if (!map.is_object())
        throw TypeError(QStringLiteral("permission config is not an object"));
    PermissionConfig config;
    config.whitelist = readRules(map, "whitelist");
    config.blacklist = readRules(map, "blacklist");
    return config;
}

base::Json PermissionConfig::toMap() const
{
    return base::Json{{"whitelist", writeRules(whitelist)}, {"blacklist", writeRules(blacklist)}};
}

PermissionConfig PermissionConfig::fromJsonString(const QString &text)
{
    if (text.isEmpty())
        return {};
    try {
        return fromMap(base::parseJson(text));
    } catch (const std::exception &e) {
        log().debug(QStringLiteral("failed to parse permission config JSON, using empty config: ")
                    + base::errorMessage(e));
        return {};
    }
}

QString PermissionConfig::toJsonString() const
{
    return base::jsonToString(toMap());
}

PermissionConfig PermissionConfig::addWhitelistRule(const PermissionRule &rule) const
{
    PermissionConfig next = *this;
    next.whitelist << rule;
    return next;
}

bool PermissionConfig::matchesWhitelist(const QString &permissionType, const base::Json &arguments) const
{
    for (const PermissionRule &rule : whitelist) {
        if (rule.allows(permissionType, arguments))
            return true;
    }
    return false;
}

bool PermissionConfig::matchesBlacklist(const QString &permissionType, const base::Json &arguments) const
{
    for (const PermissionRule &rule : blacklist) {
        if (rule.matches(permissionType, arguments))
            return true;
    }
    return false;
}

PermissionVerdict PermissionConfig::evaluate(const QString &permissionType, const base::Json &arguments) const
{
    if (permissionType == u"command_execute") {
        const auto it = arguments.is_object() ? arguments.find("command") : arguments.end();
        if (it == arguments.end() || it->is_null())
            return PermissionVerdict::ask;
        if (!it->is_string())
            throw TypeError(QStringLiteral("command is not text"));
        const QString command = QString::fromStdString(it->get<std::string>());
        if (command.isEmpty())
            return PermissionVerdict::ask;
        const CommandAnalysis analysis = CommandAnalysis::of(command);
        if (analysis.commands.isEmpty())
            return PermissionVerdict::ask;
        if (matchesBlacklist(permissionType, arguments))
            return PermissionVerdict::deny;
        if (analysis.unknown) {
            // Only an approval of this very line vouches for it; a pattern or an
            // allow-all cannot know what the shell will make of it.
            for (const PermissionRule &rule : whitelist) {
                if (rule.mode != PermissionMatchMode::all && rule.arg && rule.allows(permissionType, arguments))
                    return PermissionVerdict::allow;
            }
            return PermissionVerdict::unknown;
        }
        if (matchesWhitelist(permissionType, arguments))
            return PermissionVerdict::allow;
        return PermissionVerdict::ask;
    }
    if (matchesBlacklist(permissionType, arguments))
        return PermissionVerdict::deny;
    if (matchesWhitelist(permissionType, arguments))
        return PermissionVerdict::allow;
    return PermissionVerdict::ask;
}

} // namespace agent
