#include "app/service/ai/employee_permission_rule.h"

#include <atomic>
#include <stdexcept>

namespace tavrio {

namespace {

quint64 nextIdentity()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

// Absent and null read as none; any other non-text is the caller's error.
std::optional<QString> optionalText(const base::Json &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw std::runtime_error(std::string(key) + " is not text");
    return base::fromStd(it->get<std::string>());
}

} // namespace

EmployeePermissionRule::EmployeePermissionRule(QString tool, std::optional<QString> arg, QString pattern,
                                               PermissionRuleMode mode, std::optional<base::DateTime> createTime)
    : _tool(std::move(tool)), _arg(std::move(arg)), _pattern(std::move(pattern)), _mode(mode),
      _createTime(std::move(createTime)), _identity(nextIdentity())
{
}

EmployeePermissionRule EmployeePermissionRule::fromJson(const base::Json &map)
{
    if (!map.is_object())
        throw std::runtime_error("rule is not an object");
    const auto tool = map.find("tool");
    if (tool == map.end() || !tool->is_string())
        throw std::runtime_error("tool is not text");
    std::optional<QString> arg = optionalText(map, "arg");
    QString pattern = optionalText(map, "pattern").value_or(QString());
    const std::optional<QString> mode = optionalText(map, "mode");
    std::optional<base::DateTime> createTime;
    if (const std::optional<QString> time = optionalText(map, "createTime"))
        createTime = base::DateTime::parse(*time);
    return EmployeePermissionRule(base::fromStd(tool->get<std::string>()), std::move(arg), std::move(pattern),
                                  mode ? PermissionRuleModes::fromString(*mode) : PermissionRuleMode::regex,
                                  std::move(createTime));
}

base::Json EmployeePermissionRule::toJson() const
{
    base::Json map = base::Json::object();
    map["tool"] = base::toStd(_tool);
    if (_arg)
        map["arg"] = base::toStd(*_arg);
    map["pattern"] = base::toStd(_pattern);
    map["mode"] = base::toStd(PermissionRuleModes::name(_mode));
    if (_createTime)
        map["createTime"] = base::toStd(_createTime->toIso8601());
    return map;
}

} // namespace tavrio
