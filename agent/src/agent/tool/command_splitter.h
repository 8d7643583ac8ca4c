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

// The shapes the permission rules have always used, read by the one POSIX
// tokenizer of ShellWords.
class ShellTokenizer final
{
public:
    // Words lose their quotes; operators keep their descriptor number ("2>").
    // A "#" that starts a word comments out the rest of its line.
    static QStringList tokenize(const QString &commandLine);
};

class CommandSplitter final
{
public:
    static QStringList split(const QString &commandLine);
    static QList<QStringList> splitTokenList(const QStringList &tokens);
    static bool isCompound(const QString &commandLine);
    // Command substitution, process substitution, subshells, groups and
    // compound commands run commands that no simple-command rule sees, and an
    // open quote leaves the shell's reading unknown, so such a line is never
    // allowed by a rule alone.
    static bool hasHiddenCommands(const QString &commandLine);
};

} // namespace agent
