#include "app/service/ai/command_permission.h"

#include "app/service/ai/shell_command_splitter.h"

#include "agent/src/agent/tool/command_analysis.h"

#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

namespace tavrio {

namespace {

const QHash<QString, CommandCategory> &commandTable()
{
    static const QHash<QString, CommandCategory> table = [] {
        QHash<QString, CommandCategory> t;
        const auto add = [&](CommandCategory c, std::initializer_list<const char *> names) {
            for (const char *n : names)
                t.insert(QString::fromLatin1(n), c);
        };
        add(CommandCategory::readonly, {"ls", "dir", "pwd", "cat", "head", "tail", "grep", "find", "which", "where",
                                        "echo", "type", "less", "more", "sort", "uniq", "wc", "diff"});
        add(CommandCategory::fileOps, {"cp", "copy", "mv", "move", "rm", "del", "rmdir", "mkdir", "md", "touch",
                                       "chmod", "chown", "chgrp", "ln", "tar", "zip", "unzip", "gzip", "gunzip"});
        add(CommandCategory::network, {"curl", "wget", "ssh", "scp", "rsync", "ping", "telnet", "nc", "netcat"});
        add(CommandCategory::devTool, {"git", "svn", "hg", "make", "cmake", "gradle", "maven", "mvn"});
        add(CommandCategory::system, {"kill", "killall", "pkill", "systemctl", "service", "iptables", "ufw",
                                      "firewall-cmd", "useradd", "userdel", "usermod", "passwd", "su", "sudo",
                                      "crontab", "mount", "umount", "df", "du", "top", "htop", "ps", "netstat", "lsof"});
        add(CommandCategory::package, {"npm", "yarn", "pnpm", "pip", "pip3", "composer", "cargo", "gem", "brew"});
        add(CommandCategory::container, {"docker", "kubectl", "podman", "helm", "docker-compose"});
        add(CommandCategory::database, {"mysql", "psql", "mongo", "mongosh", "redis-cli", "sqlite3"});
        add(CommandCategory::dangerous, {"format", "fdisk", "mkfs", "dd"});
        return t;
    }();
    return table;
}

const QHash<QString, QStringList> &dangerousArgs()
{
    static const QHash<QString, QStringList> map{
        {QStringLiteral("rm"), {QStringLiteral("-rf?\\s+/?"), QStringLiteral("-rf?\\s+\\*"), QStringLiteral("--no-preserve")}},
        {QStringLiteral("format"), {QStringLiteral("[a-z]:")}},
        {QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"), QStringLiteral("of=/dev/")}},
        {QStringLiteral("chmod"), {QStringLiteral("000"), QStringLiteral("777\\s+/?")}},
        {QStringLiteral("kill"), {QStringLiteral("-9\\s+-1"), QStringLiteral("--kill-all")}},
        {QStringLiteral("iptables"), {QStringLiteral("-F"), QStringLiteral("--flush")}}};
    return map;
}

CommandRiskLevel categoryRisk(CommandCategory c)
{
    switch (c) {
    case CommandCategory::readonly:
        return CommandRiskLevel::safe;
    case CommandCategory::devTool:
    case CommandCategory::package:
        return CommandRiskLevel::low;
    case CommandCategory::system:
    case CommandCategory::container:
    case CommandCategory::database:
        return CommandRiskLevel::high;
    case CommandCategory::dangerous:
        return CommandRiskLevel::critical;
    case CommandCategory::fileOps:
    case CommandCategory::network:
    case CommandCategory::unknown:
        break;
    }
    return CommandRiskLevel::medium;
}

ParsedCommand simple(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    ParsedCommand p;
    p.raw = text.trimmed();
    QStringList words = p.raw.split(blanks);
    p.baseCommand = words.isEmpty() ? QString() : words.takeFirst().toLower();
    p.arguments = words;
    p.category = commandTable().value(p.baseCommand, CommandCategory::unknown);
    p.riskLevel = CommandParser::_calculateRiskLevel(p.baseCommand, p.arguments, p.category);
    return p;
}

QString escaped(const QString &text) { return QRegularExpression::escape(text); }

// find's -exec, -delete and the like never ride on a remembered find rule.
QString actingGuard(const ParsedCommand &command)
{
    return command.baseCommand == u"find" ? agent::CommandAnalysis::actingOptionGuard() : QString();
}

} // namespace

QString commandCategoryName(CommandCategory category)
{
    static const char *const names[] = {"readonly", "fileOps", "network", "devTool", "system",
                                        "package",  "container", "database", "dangerous", "unknown"};
    return QString::fromLatin1(names[int(category)]);
}

QString commandRiskLevelName(CommandRiskLevel level)
{
    static const char *const names[] = {"safe", "low", "medium", "high", "critical"};
    return QString::fromLatin1(names[int(level)]);
}

QString ParsedCommand::toString() const
{
    return QStringLiteral("ParsedCommand(raw: ") + raw + QStringLiteral(", baseCommand: ") + baseCommand
           + QStringLiteral(", category: CommandCategory.") + commandCategoryName(category)
           + QStringLiteral(", riskLevel: CommandRiskLevel.") + commandRiskLevelName(riskLevel)
           + QStringLiteral(", subCommands: ") + QString::number(subCommands.size()) + u')';
}

ParsedCommand CommandParser::parse(const QString &command)
{
    const QString trimmed = command.trimmed();
    if (trimmed.isEmpty())
        throw std::invalid_argument(QString(QStringLiteral("Invalid command: ") + command).toStdString());
    if (!CommandSplitter::isCompound(trimmed))
        return simple(trimmed);
    ParsedCommand whole;
    whole.raw = trimmed;
    for (const QString &part : CommandSplitter::split(trimmed))
        whole.subCommands.append(simple(part));
    if (!whole.subCommands.isEmpty()) {
        whole.baseCommand = whole.subCommands.first().baseCommand;
        whole.category = whole.subCommands.first().category;
        whole.riskLevel = CommandRiskLevel::safe;
        for (const ParsedCommand &s : std::as_const(whole.subCommands))
            whole.riskLevel = std::max(whole.riskLevel, s.riskLevel);
    }
    return whole;
}

CommandRiskLevel CommandParser::_calculateRiskLevel(const QString &baseCommand, const QStringList &arguments,
                                                    CommandCategory category)
{
    if (category == CommandCategory::dangerous || _hasDangerousArgs(baseCommand, arguments))
        return CommandRiskLevel::critical;
    return categoryRisk(category);
}

bool CommandParser::_hasDangerousArgs(const QString &baseCommand, const QStringList &arguments)
{
    const QStringList patterns = dangerousArgs().value(baseCommand);
    if (patterns.isEmpty())
        return false;
    const QString joined = arguments.join(u' ');
    const QString lower = joined.toLower();
    for (const QString &p : patterns) {
        // The upper-case flush option would never be found in the lower-cased text.
        const bool onOriginal = baseCommand == QStringLiteral("iptables") && p == QStringLiteral("-F");
        if (QRegularExpression(p).match(onOriginal ? joined : lower).hasMatch())
            return true;
    }
    return false;
}

QList<CommandApprovalMode> CommandPermissionPatternBuilder::getAvailableModes(const ParsedCommand &command)
{
    switch (command.riskLevel) {
    case CommandRiskLevel::critical:
        return {CommandApprovalMode::once};
    case CommandRiskLevel::high:
        return {CommandApprovalMode::once, CommandApprovalMode::rememberExact, CommandApprovalMode::rememberBase,
                CommandApprovalMode::rememberPrefix};
    default:
        return {CommandApprovalMode::once, CommandApprovalMode::rememberExact, CommandApprovalMode::rememberBase,
                CommandApprovalMode::rememberPrefix, CommandApprovalMode::allowAllForSession};
    }
}

QString CommandPermissionPatternBuilder::buildPattern(const ParsedCommand &command, CommandApprovalMode mode)
{
    switch (mode) {
    case CommandApprovalMode::once:
        return QString();
    case CommandApprovalMode::rememberExact:
        return _buildExactPattern(command);
    case CommandApprovalMode::rememberBase:
        return _buildBasePattern(command);
    case CommandApprovalMode::rememberPrefix:
        return _buildPrefixPattern(command);
    case CommandApprovalMode::allowAllForSession:
        break;
    }
    return QStringLiteral(".*");
}

QString CommandPermissionPatternBuilder::_buildExactPattern(const ParsedCommand &command)
{
    return u'^' + escaped(command.full()) + u'$';
}

// A remembered wider rule never covers a shell or a wrapper (its arguments are
// another command line) and never the options that make find run or delete.
QString CommandPermissionPatternBuilder::_buildBasePattern(const ParsedCommand &command)
{
    if (command.arguments.isEmpty())
        return _buildPrefixPattern(command);
    if (agent::CommandAnalysis::runsOtherPrograms(command.baseCommand))
        return _buildExactPattern(command);
    return u'^' + escaped(command.baseCommand + u' ' + command.arguments.first()) + actingGuard(command) + QStringLiteral("(\\s.*)?$");
}

QString CommandPermissionPatternBuilder::_buildPrefixPattern(const ParsedCommand &command)
{
    if (agent::CommandAnalysis::runsOtherPrograms(command.baseCommand))
        return _buildExactPattern(command);
    return u'^' + escaped(command.baseCommand) + actingGuard(command) + QStringLiteral("(\\s.*)?$");
}

QString CommandPermissionHelper::getPatternExample(const ParsedCommand &command, CommandApprovalMode mode)
{
    switch (mode) {
    case CommandApprovalMode::once:
        return QStringLiteral("不保存规则");
    case CommandApprovalMode::rememberExact:
        return QStringLiteral("精确匹配: ") + command.raw.trimmed();
    case CommandApprovalMode::rememberBase:
        if (!command.arguments.isEmpty())
            return QStringLiteral("匹配: ") + command.baseCommand + u' ' + command.arguments.first() + QStringLiteral(".*");
        return QStringLiteral("匹配: ") + command.baseCommand + QStringLiteral(".*");
    case CommandApprovalMode::rememberPrefix:
        return QStringLiteral("匹配: ") + command.baseCommand + QStringLiteral(".*");
    case CommandApprovalMode::allowAllForSession:
        break;
    }
    return QStringLiteral("匹配: .*");
}

} // namespace tavrio
