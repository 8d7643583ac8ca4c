#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace agent {

// One word of a command line after quote removal, with what the shell would
// still do to it.
struct ShellWord
{
    QString text; // the value once quotes and escapes are gone
    QString raw;  // as written
    bool quoted = false;      // a quote or backslash was part of it
    bool expands = false;     // parameter or arithmetic expansion, or a leading "~"
    bool substitutes = false; // $(...) or `...`: runs commands of its own
    bool globs = false;       // an unquoted *, ? or [

    // The shell may turn it into something other than its text.
    bool isChanged() const { return expands || substitutes || globs; }
};

struct ShellRedirect
{
    enum class Kind { write, read, readWrite, duplicate, hereDoc };
    Kind kind = Kind::write;
    QString op; // as written, with its descriptor number ("2>")
    ShellWord target;
};

// One simple command: leading assignments, its words and its redirections.
struct ShellCommand
{
    QList<ShellWord> assignments;
    QList<ShellWord> words;
    QList<ShellRedirect> redirects;

    QStringList texts() const;
    // The words joined by single blanks: the form rules are matched against.
    QString text() const;
};

// A command line as the POSIX shell reads it: words, quotes, comments, line
// breaks and operators.
struct ShellLine
{
    QList<ShellCommand> commands;
    bool compound = false;   // more than one command, or a separator at all
    bool hidden = false;     // subshells, groups, compound commands or substitutions
    bool unbalanced = false; // an open quote, substitution or here-document at the end
};

struct ShellToken
{
    enum class Kind { word, op };
    Kind kind = Kind::word;
    ShellWord word; // for an operator: its text in word.text and word.raw
    QString ioNumber;
};

class ShellWords final
{
public:
    static QList<ShellToken> tokenize(const QString &line);
    static ShellLine parse(const QString &line);
    static bool isSeparator(const QString &op);
    static bool isRedirection(const QString &op);
};

} // namespace agent
