#include "agent/src/agent/tool/command_splitter.h"

#include "agent/src/utils/shell_words.h"

namespace agent {

QString ShellSeparators::text(ShellSeparator separator)
{
    switch (separator) {
    case ShellSeparator::amp: return QStringLiteral("&");
    case ShellSeparator::and_: return QStringLiteral("&&");
    case ShellSeparator::or_: return QStringLiteral("||");
    case ShellSeparator::semi: return QStringLiteral(";");
    case ShellSeparator::pipe: return QStringLiteral("|");
    case ShellSeparator::newline: return QStringLiteral("\n");
    }
    return {};
}

bool ShellSeparators::isSeparator(const QString &token)
{
    return ShellWords::isSeparator(token);
}

QStringList ShellTokenizer::tokenize(const QString &commandLine)
{
    QStringList tokens;
    for (const ShellToken &token : ShellWords::tokenize(commandLine)) {
        if (token.kind == ShellToken::Kind::op)
            tokens << token.word.raw;
        else if (!token.word.text.isEmpty())
            tokens << token.word.text;
    }
    return tokens;
}

QList<QStringList> CommandSplitter::splitTokenList(const QStringList &tokens)
{
    QList<QStringList> groups;
    QStringList group;
    for (const QString &token : tokens) {
        if (ShellSeparators::isSeparator(token)) {
            if (!group.isEmpty()) {
                groups << group;
                group.clear();
            }
        } else {
            group << token;
        }
    }
    if (!group.isEmpty())
        groups << group;
    return groups;
}

QStringList CommandSplitter::split(const QString &commandLine)
{
    QStringList commands;
    if (commandLine.isEmpty())
        return commands;
    for (const QStringList &group : splitTokenList(ShellTokenizer::tokenize(commandLine))) {
        const QString command = group.join(u' ');
        if (!command.trimmed().isEmpty())
            commands << command;
    }
    return commands;
}

bool CommandSplitter::isCompound(const QString &commandLine)
{
    if (commandLine.isEmpty())
        return false;
    return ShellWords::parse(commandLine).compound;
}

bool CommandSplitter::hasHiddenCommands(const QString &commandLine)
{
    const ShellLine line = ShellWords::parse(commandLine);
    return line.hidden || line.unbalanced;
}

} // namespace agent
