#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace agent {

// The tokens at which a command line is split into simple commands. Commands
// run under `sh -c`, where a line break separates commands as ";" does.
enum class ShellSeparator { amp, and_, or_, semi, pipe, newline };

struct ShellSeparators
{
    static QString text(ShellSeparator separator);
    static bool isSeparator(const QString &token);
};

class ShellTokenizer final
{
public:
    // Quotes are removed; tokens keep no memory of their quoting.
    static QStringList tokenize(const QString &commandLine);
};

class CommandSplitter final
{
public:
    static QStringList split(const QString &commandLine);
    static QList<QStringList> splitTokenList(const QStringList &tokens);
    static bool isCompound(const QString &commandLine);
    // Command substitution, process substitution, subshells and brace groups run
    // commands that no simple-command rule sees, so such a line is never allowed
    // by a rule alone.
    static bool hasHiddenCommands(const QString &commandLine);
};

} // namespace agent
