#include "app/service/ai/employee_permission_config.h"

namespace tavrio {

namespace {

void readList(const base::Json &root, const char *key, QList<EmployeePermissionRule> &rules,
              QList<base::Json> &unreadable, QStringList &errors)
{
    const auto it = root.find(key);
    if (it == root.end() || it->is_null())
        return;
    if (!it->is_array()) {
        errors << QStringLiteral("%1 is not an array").arg(QLatin1String(key));
        return;
    }
    int index = 0;
    for (const base::Json &element : *it) {
        try {
            rules.append(EmployeePermissionRule::fromJson(element));
        } catch (const std::exception &e) {
            unreadable.append(element);
            errors << QStringLiteral("%1[%2]: %3").arg(QLatin1String(key)).arg(index).arg(QString::fromUtf8(e.what()));
        }
        ++index;
    }
}

base::Json writeList(const QList<EmployeePermissionRule> &rules, const QList<base::Json> &unreadable)
{
    base::Json list = base::Json::array();
    for (const EmployeePermissionRule &rule : rules)
        list.push_back(rule.toJson());
    for (const base::Json &entry : unreadable)
        list.push_back(entry);
    return list;
}

} // namespace

EmployeePermissionConfig EmployeePermissionConfig::read(const std::optional<QString> &text)
{
    EmployeePermissionConfig config;
    if (!text || text->isEmpty())
        return config;
    const std::optional<base::Json> root = base::tryParseJson(*text);
    if (!root || !root->is_object()) {
        config.errors << (root ? QStringLiteral("not an object") : QStringLiteral("not JSON"));
        return config;
    }
    readList(*root, "whitelist", config.whitelist, config.unreadableWhitelist, config.errors);
    readList(*root, "blacklist", config.blacklist, config.unreadableBlacklist, config.errors);
    return config;
}

QString EmployeePermissionConfig::toJsonString() const
{
    base::Json root = base::Json::object();
    root["whitelist"] = writeList(whitelist, unreadableWhitelist);
    root["blacklist"] = writeList(blacklist, unreadableBlacklist);
    return base::jsonToString(root);
}

} // namespace tavrio
