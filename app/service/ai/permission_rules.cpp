#include "app/service/ai/permission_rules.h"

#include "app/service/ai/ai_logger.h"

#include "agent/src/agent/tool/command_analysis.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace tavrio {

namespace {

// An allowing rule must cover the whole key: a folder rule may not match a
// path that merely contains the folder, a command rule no more than one command.
bool coversWhole(const QString &pattern, const QString &value)
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.isValid() && re.match(value).hasMatch();
}

// The pattern remembered for exactly this command line.
bool isExactPatternOf(const QString &pattern, const QString &command)
{
    return pattern == PermissionRules::exactPattern(command)
        || pattern == PermissionRules::exactPattern(command.trimmed());
}

} // namespace

bool PermissionRules::isPathType(PermissionType type)
{
    switch (type) {
    case PermissionType::fileRead:
    case PermissionType::fileWrite:
    case PermissionType::fileDelete:
    case PermissionType::filePatch:
    case PermissionType::directoryList:
    case PermissionType::directoryCreate: return true;
    default: return false;
    }
}

QString PermissionRules::workingDirectory() { return QDir::currentPath().replace(u'\\', u'/'); }

QString PermissionRules::exactPattern(const QString &text) { return u'^' + QRegularExpression::escape(text) + u'$'; }

QString PermissionRules::folderPattern(const QString &folder)
{
    return u'^' + QRegularExpression::escape(folder) + QStringLiteral("(/.*)?$");
}

QString PermissionRules::resolveAbsolutePath(const QString &path)
{
    QString absolute = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
    // A link must not let a rule for one folder reach another: resolve the
    // longest existing ancestor and keep the rest as written.
    QString existing = absolute;
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(u'/');
        if (slash <= 0) {
            existing.clear();
            break;
        }
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    if (!existing.isEmpty()) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty())
            absolute = canonical == u'/' && !rest.isEmpty() ? rest : canonical + rest;
    }
    return absolute.replace(u'\\', u'/');
}

QString PermissionRules::extractFolderPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QString absolute = resolveAbsolutePath(path);
    if (absolute.endsWith(u'/'))
        return absolute;
    const int slash = absolute.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral("/") : absolute.left(slash + 1);
}

bool PermissionRules::matchesPattern(const QString &pattern, const QString &value)
{
    const QRegularExpression re(pattern);
    if (!re.isValid()) {
        AILogger::error(QStringLiteral("正则匹配失败"), re.errorString(), std::nullopt,
                        base::Json{{"pattern", base::toStd(pattern)}, {"value", base::toStd(value)}});
        return false;
    }
    const bool result = re.match(value).hasMatch();
    AILogger::debug(QStringLiteral("正则匹配结果 ") + pattern + u' ' + value + u' '
                    + (result ? QStringLiteral("true") : QStringLiteral("false")));
    return result;
}

// A command line is read as sh reads it: refusing rules search every simple
// command (and every word-aligned tail of it, so "sudo /bin/rm" is still rm);
// the line is allowed only when each simple command is covered whole by an
// allowing rule, or the line itself was approved exactly. Lines whose effects
// the words do not show (expansions in a program name, substitutions,
// subshells, eval) are covered by nothing else.
std::optional<bool> PermissionRules::decide(const QList<Rule> &rules, PermissionType type, const QString &key,
                                            bool *exactCommandApproved)
{
    if (type != PermissionType::bashCommand) {
        for (const Rule &r : rules) {
            const bool matched = r.isAllowed && isPathType(type) ? coversWhole(r.pattern, key)
                                                                 : matchesPattern(r.pattern, key);
            if (matched)
                return r.isAllowed;
        }
        return std::nullopt;
    }
    const agent::CommandAnalysis analysis = agent::CommandAnalysis::of(key);
    for (const Rule &r : rules) {
        if (r.isAllowed)
            continue;
        if (matchesPattern(r.pattern, key))
            return false;
        for (const QStringList &forms : analysis.denyForms) {
            for (const QString &form : forms) {
                if (matchesPattern(r.pattern, form))
                    return false;
            }
        }
    }
    for (const Rule &r : rules) {
        if (r.isAllowed && isExactPatternOf(r.pattern, key)) {
            if (exactCommandApproved)
                *exactCommandApproved = true;
            return true;
        }
    }
    if (analysis.unknown || analysis.commands.isEmpty())
        return std::nullopt;
    for (const QString &command : analysis.commands) {
        const bool covered = std::any_of(rules.begin(), rules.end(),
                                         [&](const Rule &r) { return r.isAllowed && coversWhole(r.pattern, command); });
        if (!covered)
            return std::nullopt;
    }
    return true;
}

} // namespace tavrio
