#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrio {

enum class CommandCategory { readonly, fileOps, network, devTool, system, package, container, database, dangerous,
                             unknown };
enum class CommandRiskLevel { safe, low, medium, high, critical };
enum class CommandApprovalMode { once, rememberExact, rememberBase, rememberPrefix, allowAllForSession };

QString commandCategoryName(CommandCategory category);
QString commandRiskLevelName(CommandRiskLevel level);

// A command line as the permission question shows it; a compound line keeps
// its simple commands and the highest risk among them.
struct ParsedCommand
{
    QString raw;
    QString baseCommand;
    QStringList arguments;
    CommandCategory category = CommandCategory::unknown;
    CommandRiskLevel riskLevel = CommandRiskLevel::medium;
    QList<ParsedCommand> subCommands;

    QString full() const { return raw.trimmed(); }
    bool isCompound() const { return !subCommands.isEmpty(); }
    QString toString() const;
};

class CommandParser final
{
public:
    // Throws std::invalid_argument "Invalid command: " + command for a blank line.
    static ParsedCommand parse(const QString &command);
    static CommandRiskLevel _calculateRiskLevel(const QString &baseCommand, const QStringList &arguments,
                                                CommandCategory category);
    static bool _hasDangerousArgs(const QString &baseCommand, const QStringList &arguments);
};

// The rule pattern remembered for each approval mode of a command.
class CommandPermissionPatternBuilder final
{
public:
    static QList<CommandApprovalMode> getAvailableModes(const ParsedCommand &command);
    static QString buildPattern(const ParsedCommand &command, CommandApprovalMode mode);
    static QString _buildExactPattern(const ParsedCommand &command);
    static QString _buildBasePattern(const ParsedCommand &command);
    static QString _buildPrefixPattern(const ParsedCommand &command);
};

class CommandPermissionHelper final
{
public:
    static QString getPatternExample(const ParsedCommand &command, CommandApprovalMode mode);
};

} // namespace tavrio
