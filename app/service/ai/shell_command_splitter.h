#pragma once

#include <QStringList>

namespace tavrio {

// Cuts a command line into words and operators; quotes and escapes join text
// into one word and are dropped. Unclosed quotes run to the end of the line.
class ShellTokenizer final
{
public:
    static QStringList tokenize(const QString &command);
};

// Splits a command line at its separators into simple commands.
class CommandSplitter final
{
public:
    static QList<QStringList> splitTokenList(const QStringList &tokens);
    static QStringList split(const QString &command);
    static bool isCompound(const QString &command);
};

} // namespace tavrio
