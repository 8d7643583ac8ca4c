#include "agent/src/agent/tool/command_splitter.h"

namespace agent {
namespace {

bool isOperatorChar(QChar c)
{
    return c == u'&' || c == u'|' || c == u';' || c == u'>' || c == u'<';
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

} // namespace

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
    return token == u"&" || token == u"&&" || token == u"||" || token == u";" || token == u"|" || token == u"\n";
}

QStringList ShellTokenizer::tokenize(const QString &commandLine)
{
    QStringList tokens;
    QString current;
    bool escape = false;
    bool inSingle = false;
    bool inDouble = false;
    const auto flush = [&] {
        if (!current.isEmpty()) {
            tokens << current;
            current.clear();
        }
    };
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        const QChar next = i + 1 < commandLine.size() ? commandLine.at(i + 1) : QChar();
        if (escape) {
            current += c;
            escape = false;
        } else if (c == u'\\' && !inSingle) {
            escape = true;
        } else if (c == u'\'' && !inDouble) {
            inSingle = !inSingle;
        } else if (c == u'"' && !inSingle) {
            inDouble = !inDouble;
        } else if (inSingle || inDouble) {
            current += c;
        } else if (isOperatorChar(c) || (c == u'2' && next == u'>')) {
            flush();
            const QString pair = QString(c) + next;
            if (pair == u"&&" || pair == u"||" || pair == u">>" || pair == u"2>") {
                tokens << pair;
                ++i;
            } else {
                tokens << QString(c);
            }
        } else if (isLineBreak(c)) {
            flush();
            // CR LF is one break.
            if (c == u'\r' && next == u'\n')
                ++i;
            tokens << QStringLiteral("\n");
        } else if (c == u' ' || c == u'\t') {
            flush();
        } else {
            current += c;
        }
    }
    if (escape)
        current += u'\\';
    flush();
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
    const QStringList tokens = ShellTokenizer::tokenize(commandLine);
    for (const QString &token : tokens) {
        if (ShellSeparators::isSeparator(token))
            return true;
    }
    return false;
}

bool CommandSplitter::hasHiddenCommands(const QString &commandLine)
{
    bool escape = false;
    bool inSingle = false;
    bool inDouble = false;
    bool wordStart = true;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        const QChar next = i + 1 < commandLine.size() ? commandLine.at(i + 1) : QChar();
        if (escape) {
            escape = false;
            wordStart = false;
            continue;
        }
        if (c == u'\\' && !inSingle) {
            escape = true;
            continue;
        }
        if (c == u'\'' && !inDouble) {
            inSingle = !inSingle;
            wordStart = false;
            continue;
        }
        if (inSingle)
            continue;
        // Active both bare and inside double quotes.
        if (c == u'`' || (c == u'$' && next == u'('))
            return true;
        if (c == u'"') {
            inDouble = !inDouble;
            wordStart = false;
            continue;
        }
        if (inDouble)
            continue;
        if (c == u'(' || c == u')')
            return true; // subshell, <(…), >(…), function bodies
        // A brace group opens only with "{" as a word of its own; "{}" of find is no group.
        if (c == u'{' && wordStart && (next.isNull() || next == u' ' || next == u'\t' || isLineBreak(next)))
            return true;
        wordStart = c == u' ' || c == u'\t' || isLineBreak(c) || isOperatorChar(c);
    }
    return false;
}

} // namespace agent
