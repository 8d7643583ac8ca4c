#include "agent/src/agent/tool/permission_rule.h"

#include "agent/src/agent/tool/command_analysis.h"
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

enum class Search { anywhere, whole };

bool regexFinds(const QString &pattern, const QString &text, Search search)
{
    const QRegularExpression probe(pattern);
    if (!probe.isValid()) {
        log().debug(QStringLiteral("regex match failed, using fallback: ") + probe.errorString());
        return false;
    }
    // An allowing rule must cover the whole text: a rule for "git status" may not
    // allow "touch x # git status" or "git status" followed by more.
    const QString source = search == Search::whole ? QRegularExpression::anchoredPattern(pattern) : pattern;
    const QRegularExpression expression(source, QRegularExpression::DotMatchesEverythingOption);
    return expression.match(text).hasMatch();
}

// A pattern that is the approved line itself, escaped, with or without anchors.
bool isLiteralOf(const QString &pattern, const QString &value)
{
    const QString escaped = QRegularExpression::escape(value);
    return pattern == escaped || pattern == u'^' + escaped + u'$';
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
        // Quotes and escapes are gone in the analysed form, so "r'm' -rf" is still
        // seen as rm, and every word-aligned tail counts, so "sudo /bin/rm" is too.
        const CommandAnalysis analysis = CommandAnalysis::of(*value);
        for (const QStringList &forms : analysis.denyForms)
            candidates << forms;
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
        return regexFinds(pattern, canonical, Search::whole);
    }
    if (tool == kCommandType) {
        // The user approved exactly this line.
        if (mode == PermissionMatchMode::exact ? *value == pattern : isLiteralOf(pattern, *value))
            return true;
        const CommandAnalysis analysis = CommandAnalysis::of(*value);
        if (analysis.unknown || analysis.commands.isEmpty())
            return false;
        for (const QString &command : analysis.commands) {
            const bool covered = mode == PermissionMatchMode::exact ? command == pattern
                                                                    : regexFinds(pattern, command, Search::whole);
            if (!covered)
                return false;
        }
        return true;
    }
    if (mode == PermissionMatchMode::exact)
        return *value == pattern;
    return regexFinds(pattern, *value, Search::whole);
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
    const CommandAnalysis analysis = CommandAnalysis::of(commandLine);
    if (analysis.line.commands.isEmpty())
        return u'^' + QRegularExpression::escape(commandLine) + u'$';
    const ShellCommand &first = analysis.line.commands.first();
    const QStringList words = first.texts();
    const QString exact = u'^' + QRegularExpression::escape(analysis.commands.first()) + u'$';
    // What the rule would cover beyond this command must be as harmless as it:
    // no shells or wrappers, no acting options, nothing the rules cannot see.
    if (analysis.unknown || words.isEmpty() || !first.assignments.isEmpty() || CommandAnalysis::runsOtherPrograms(words.first())
        || std::any_of(words.begin(), words.end(), CommandAnalysis::isActingOption))
        return exact;
    // The program, its options as approved, the first operand as approved
    // (a subcommand or the target), further operands of any value.
    QStringList parts{QRegularExpression::escape(words.first())};
    bool operandKept = false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (word.startsWith(u'-') || !operandKept) {
            parts << QRegularExpression::escape(word);
            operandKept = operandKept || !word.startsWith(u'-');
        } else {
            parts << QStringLiteral("[^\\s-]\\S*");
        }
    }
    return parts.join(u' ');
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
