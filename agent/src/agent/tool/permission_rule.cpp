#include "agent/src/agent/tool/permission_rule.h"

#include "agent/src/agent/tool/command_splitter.h"
#include "agent/src/agent/tool/permission_path.h"
#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace agent {
namespace {

Logger &log()
{
    static Logger logger(QStringLiteral("PermissionRule"));
    return logger;
}

const QString kCommandType = QStringLiteral("command_execute");

enum class Search { anywhere, fromStart };

bool regexFinds(const QString &pattern, const QString &text, Search search)
{
    const QRegularExpression expression(pattern, QRegularExpression::DotMatchesEverythingOption);
    if (!expression.isValid()) {
        log().debug(QStringLiteral("regex match failed, using fallback: ") + expression.errorString());
        return false;
    }
    const auto options = search == Search::fromStart ? QRegularExpression::AnchorAtOffsetMatchOption
                                                     : QRegularExpression::NoMatchOption;
    return expression.match(text, 0, QRegularExpression::NormalMatch, options).hasMatch();
}

std::optional<QString> argumentText(const base::Json &arguments, const QString &key)
{
    if (!arguments.is_object())
        return std::nullopt;
    const auto it = arguments.find(key.toStdString());
    if (it == arguments.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

QString PermissionMatchModes::name(PermissionMatchMode mode)
{
    switch (mode) {
    case PermissionMatchMode::exact: return QStringLiteral("exact");
    case PermissionMatchMode::regex: return QStringLiteral("regex");
    case PermissionMatchMode::all: return QStringLiteral("all");
    }
    return QStringLiteral("exact");
}

PermissionMatchMode PermissionMatchModes::fromString(const QString &name)
{
    if (name == u"regex")
        return PermissionMatchMode::regex;
    if (name == u"all")
        return PermissionMatchMode::all;
    return PermissionMatchMode::exact;
}

PermissionRule PermissionRule::fromJson(const base::Json &map)
{
    if (!map.is_object())
        throw TypeError(QStringLiteral("permission rule is not an object"));
    const auto tool = map.find("tool");
    if (tool == map.end() || !tool->is_string())
        throw TypeError(QStringLiteral("permission rule needs a text \"tool\""));
    PermissionRule rule;
    rule.tool = QString::fromStdString(tool->get<std::string>());
    rule.arg = map_read::optText(map, "arg");
    rule.pattern = map_read::optText(map, "pattern").value_or(QString());
    if (const auto mode = map_read::optText(map, "mode"))
        rule.mode = PermissionMatchModes::fromString(*mode);
    if (const auto time = base::stringMember(map, "createTime")) {
        if (const auto parsed = base::DateTime::parse(*time))
            rule.createTime = parsed->isUtc() ? parsed->toLocal() : *parsed;
    }
    return rule;
}

base::Json PermissionRule::toJson() const
{
    base::Json map = base::Json::object();
    map["tool"] = tool.toStdString();
    if (arg)
        map["arg"] = arg->toStdString();
    map["pattern"] = pattern.toStdString();
    map["mode"] = PermissionMatchModes::name(mode).toStdString();
    if (createTime)
        map["createTime"] = createTime->toLocal().toIso8601().toStdString();
    return map;
}

bool PermissionRule::matches(const QString &permissionType, const base::Json &arguments) const
{
    if (mode == PermissionMatchMode::all)
        return tool == permissionType;
    if (tool != permissionType)
        return false;
    if (!arg)
        return true;
    const auto value = argumentText(arguments, *arg);
    if (!value)
        return false;

    const bool isPath = PermissionPath::isPathType(permissionType);
    if (mode == PermissionMatchMode::exact)
        return *value == pattern || (isPath && PermissionPath::canonical(*value) == PermissionPath::canonical(pattern));
    QStringList candidates{*value};
    if (isPath)
        candidates << PermissionPath::canonical(*value);
    if (tool == kCommandType) {
        // Quotes and escapes are gone in the split form, so "r'm' -rf" is still seen as rm.
        const QStringList parts = CommandSplitter::split(*value);
        if (CommandSplitter::isCompound(*value))
            candidates = parts;
        else
            candidates << parts;
    }
    for (const QString &candidate : candidates) {
        if (regexFinds(pattern, candidate, Search::anywhere))
            return true;
    }
    return false;
}

bool PermissionRule::allows(const QString &permissionType, const base::Json &arguments) const
{
    if (mode == PermissionMatchMode::all)
        return tool == permissionType;
    if (tool != permissionType)
        return false;
    if (!arg)
        return true;
    const auto value = argumentText(arguments, *arg);
    if (!value)
        return false;

    if (PermissionPath::isPathType(permissionType)) {
        const QString canonical = PermissionPath::canonical(*value);
        if (mode == PermissionMatchMode::exact)
            return canonical == PermissionPath::canonical(pattern);
        return regexFinds(pattern, canonical, Search::fromStart);
    }
    if (tool == kCommandType) {
        if (CommandSplitter::hasHiddenCommands(*value))
            return false;
        if (CommandSplitter::isCompound(*value)) {
            const QStringList parts = CommandSplitter::split(*value);
            if (parts.isEmpty())
                return false;
            for (const QString &part : parts) {
                if (!allows(permissionType, base::Json{{arg->toStdString(), part.toStdString()}}))
                    return false;
            }
            return true;
        }
    }
    if (mode == PermissionMatchMode::exact)
        return *value == pattern;
    return regexFinds(pattern, *value, Search::fromStart);
}

QString PermissionRule::derivePattern(const QString &value, const QString &permissionType)
{
    if (value.isEmpty())
        return QStringLiteral(".*");
    if (permissionType == kCommandType)
        return deriveCommandPattern(value);
    const QString form = PermissionPath::isPathType(permissionType) ? PermissionPath::canonical(value) : value;
    if (!form.contains(u'/') && !form.contains(u'\\')) {
        const QStringList words = form.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return QStringLiteral(".*");
        return QRegularExpression::escape(words.first()) + QStringLiteral(".*");
    }
    const qsizetype last = std::max(form.lastIndexOf(u'/'), form.lastIndexOf(u'\\'));
    if (last > 0)
        return QRegularExpression::escape(form.left(last + 1)) + QStringLiteral(".*");
    return QStringLiteral(".*");
}

QString PermissionRule::deriveCommandPattern(const QString &commandLine)
{
    if (commandLine.isEmpty())
        return QStringLiteral(".*");
    QString command = commandLine;
    if (CommandSplitter::isCompound(commandLine)) {
        const QStringList parts = CommandSplitter::split(commandLine);
        if (!parts.isEmpty())
            command = parts.first();
    }
    const QStringList words = command.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral(".*");
    if (words.size() == 1)
        return QRegularExpression::escape(words.at(0)) + QStringLiteral(".*");
    return QRegularExpression::escape(words.at(0)) + QStringLiteral("\\s+") + QRegularExpression::escape(words.at(1))
           + QStringLiteral(".*");
}

QString PermissionRule::toString() const
{
    return QStringLiteral("PermissionRule(tool: ") + tool + QStringLiteral(", arg: ")
           + (arg ? *arg : QStringLiteral("null")) + QStringLiteral(", pattern: ") + pattern
           + QStringLiteral(", mode: ") + PermissionMatchModes::name(mode) + u')';
}

size_t qHash(const PermissionRule &rule, size_t seed)
{
    return qHashMulti(seed, rule.tool, rule.arg.value_or(QString()), rule.arg.has_value(), rule.pattern,
                      static_cast<int>(rule.mode));
}

} // namespace agent
