#pragma once

#include "agent/src/utils/shell_words.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace agent {

// A file a command line reads or writes through a redirection.
struct CommandFileAccess
{
    bool write = false;
    QString path; // absolute, as written against the working folder
};

// What a command line does, as far as rules can tell: its simple commands in
// the form rules match, the files its redirections open, and whether anything
// escapes that view.
struct CommandAnalysis
{
    ShellLine line;
    // Per simple command: assignments and words joined by single blanks.
    QStringList commands;
    // Per simple command: every word-aligned tail with the program's folder
    // dropped ("sudo /bin/rm -f x" gives "sudo /bin/rm -f x", "rm -f x", "-f x", "x").
    QList<QStringList> denyForms;
    QList<CommandFileAccess> files;
    // Words (arguments and targets) resolved as paths, for the folders no tool may name.
    QStringList mentionedPaths;
    // The shell may run something other than what the words show: expansions,
    // globs or quotes in a program name, a shell or eval as the program,
    // substitutions, subshells, compound commands, an unknown redirection target.
    bool unknown = false;

    static CommandAnalysis of(const QString &commandLine, const QString &workingDirectory = QString());
    // Programs that run their arguments as shell text.
    static bool isShellProgram(const QString &program);
    // Shells and programs whose arguments are another command line (env, xargs, sudo ...).
    static bool runsOtherPrograms(const QString &program);
    // Options that make a harmless-looking program run or delete things (find -exec ...).
    static bool isActingOption(const QString &word);
    // A regular-expression lookahead refusing those options anywhere after the program.
    static QString actingOptionGuard();
};

} // namespace agent
