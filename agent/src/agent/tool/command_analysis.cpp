#include "agent/src/agent/tool/command_analysis.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace agent {
namespace {

QString baseName(const QString &program)
{
    const qsizetype slash = program.lastIndexOf(u'/');
    return slash >= 0 ? program.mid(slash + 1) : program;
}

QString absoluteIn(QString path, const QString &workingDirectory)
{
    // "~/..." as the shell will read it, so the folders no tool may name are seen through it.
    if (path == u"~" || path.startsWith(QStringLiteral("~/")))
        path.replace(0, 1, QDir::homePath());
    const QString base = workingDirectory.isEmpty() ? QDir::currentPath() : workingDirectory;
    // Not cleaned: ".." after a link is the kernel's, resolved by the permission check.
    return QDir::isAbsolutePath(path) ? path : base + u'/' + path;
}

// $HOME and ${HOME} as the shell will expand them; none when another expansion
// is left that the analysis does not follow.
std::optional<QString> withHomeExpanded(QString text, bool homeSet)
{
    if (homeSet)
        return std::nullopt;
    static const QRegularExpression home(QStringLiteral("\\$\\{HOME\\}|\\$HOME(?![A-Za-z0-9_])"));
    text.replace(home, QDir::homePath());
    // The shell's own parameters (a background pid, the last status) name no path.
    static const QRegularExpression special(QStringLiteral("\\$[!?$#-]"));
    if (QString(text).remove(special).contains(u'$'))
        return std::nullopt;
    return text;
}

// The paths an unquoted glob matches now, segment by segment, hidden names
// included as the shell's "." patterns match them; the pattern itself when
// nothing matches (the shell leaves it as it is).
QStringList globbed(const QString &pattern)
{
    const QStringList segments = pattern.split(u'/', Qt::SkipEmptyParts);
    QStringList bases{pattern.startsWith(u'/') ? QStringLiteral("/") : QString()};
    for (const QString &segment : segments) {
        QStringList next;
        const bool wild = segment.contains(u'*') || segment.contains(u'?') || segment.contains(u'[');
        for (const QString &base : std::as_const(bases)) {
            const QString prefix = base.isEmpty() || base.endsWith(u'/') ? base : base + u'/';
            if (!wild) {
                next << prefix + segment;
                continue;
            }
            const QDir dir(base.isEmpty() ? QStringLiteral(".") : base);
            for (const QString &name :
                 dir.entryList({segment}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                next << prefix + name;
        }
        bases = next;
        if (bases.size() > 4096)
            break;
    }
    return bases.isEmpty() ? QStringList{pattern} : bases;
}

// The operands a program may read out of one word: the value of "key=value"
// and "--option=value", the value glued to a short option, a path after the
// option letters.
QStringList embeddedPaths(const QString &word)
{
    QStringList forms;
    const qsizetype eq = word.indexOf(u'=');
    if (eq > 0 && eq + 1 < word.size())
        forms << word.mid(eq + 1);
    if (word.startsWith(u'-') && !word.startsWith(QStringLiteral("--")) && word.size() > 2)
        forms << word.mid(2);
    const qsizetype slash = word.indexOf(u'/');
    if (word.startsWith(u'-') && slash > 0)
        forms << word.mid(slash);
    forms.removeDuplicates();
    return forms;
}

bool isHarmlessTarget(const QString &path)
{
    return path == u"/dev/null" || path == u"/dev/stdout" || path == u"/dev/stderr";
}

} // namespace

bool CommandAnalysis::isShellProgram(const QString &program)
{
    static const QSet<QString> shells{"sh",   "bash", "dash",    "zsh",  "ksh",    "mksh", "fish", "csh",
                                      "tcsh", "ash",  "busybox", "eval", "source", ".",    "exec"};
    return shells.contains(baseName(program));
}

bool CommandAnalysis::runsOtherPrograms(const QString &program)
{
    static const QSet<QString> wrappers{"env",      "xargs", "sudo",    "doas",    "su",     "nohup",   "setsid",
                                        "timeout",  "nice",  "command", "builtin", "time",   "stdbuf",  "watch",
                                        "parallel", "ssh",   "script",  "flock",   "chroot", "unshare", "nsenter"};
    return isShellProgram(program) || wrappers.contains(baseName(program));
}

bool CommandAnalysis::isActingOption(const QString &word)
{
    static const QSet<QString> options{"-exec",   "-execdir", "-ok",      "-okdir", "-delete",
                                       "-fprint", "-fprint0", "-fprintf", "-fls"};
    return options.contains(word);
}

QString CommandAnalysis::actingOptionGuard()
{
    return QStringLiteral("(?!.*\\s-(?:exec|execdir|ok|okdir|delete|fprint0?|fprintf|fls)(?:\\s|$))");
}

CommandAnalysis CommandAnalysis::of(const QString &commandLine, const QString &workingDirectory)
{
    CommandAnalysis analysis;
    QString folder = workingDirectory;
    analysis.line = ShellWords::parse(commandLine);
    // A line that sets HOME itself: its "~" and $HOME are not this process's.
    bool homeSet = false;
    static const QSet<QString> setters{"export", "read", "local", "declare", "typeset", "readonly", "unset", "getopts"};
    for (const ShellCommand &command : std::as_const(analysis.line.commands)) {
        for (const ShellWord &assignment : command.assignments)
            homeSet = homeSet || assignment.text.startsWith(QStringLiteral("HOME="));
        if (!command.words.isEmpty() && setters.contains(baseName(command.words.first().text))) {
            for (const ShellWord &word : command.words)
                homeSet = homeSet || word.text == u"HOME" || word.text.startsWith(QStringLiteral("HOME="));
        }
    }
    // What the shell will make of a word as a path: home expanded, globs
    // matched; an expansion it cannot follow makes the line unknown.
    const auto resolved = [&analysis, homeSet](const ShellWord &word, const QString &in) -> QStringList {
        if (word.substitutes) {
            analysis.unknown = true;
            return {absoluteIn(word.text, in)};
        }
        QString text = word.text;
        if (word.expands) {
            const auto expanded = withHomeExpanded(text, homeSet);
            if (!expanded) {
                analysis.unknown = true;
                return {absoluteIn(text, in)};
            }
            text = *expanded;
        }
        if (!word.globs)
            return {absoluteIn(text, in)};
        QStringList paths;
        for (const QString &match : globbed(absoluteIn(text, in)))
            paths << QDir::cleanPath(match);
        return paths;
    };
    analysis.unknown = analysis.line.hidden || analysis.line.unbalanced;
    for (const ShellCommand &command : std::as_const(analysis.line.commands)) {
        QStringList parts;
        for (const ShellWord &assignment : command.assignments) {
            parts << assignment.text;
            if (assignment.isChanged())
                analysis.unknown = true;
        }
        parts << command.texts();
        analysis.commands << parts.join(u' ');

        QStringList tails;
        const QStringList words = command.texts();
        tails << parts.join(u' ');
        for (qsizetype k = 0; k < words.size(); ++k) {
            QStringList tail = words.mid(k);
            tail[0] = baseName(tail[0]);
            tails << tail.join(u' ');
            for (const QString &path : resolved(command.words.at(k), folder))
                analysis.mentionedPaths << path;
            // Paths inside a word: "if=/x", "--file=/x", "-f/x".
            for (const QString &inner : embeddedPaths(words.at(k))) {
                ShellWord part = command.words.at(k);
                part.text = inner;
                for (const QString &path : resolved(part, folder))
                    analysis.mentionedPaths << path;
            }
        }
        analysis.denyForms << tails;
        // A later word may pass through a link this line makes: no path read
        // now tells where it leads.
        if (!words.isEmpty() && baseName(words.first()) == u"ln")
            analysis.unknown = true;
        // "cd DIR" moves where the later commands' relative paths start.
        if (!words.isEmpty() && words.first() == u"cd") {
            if (words.size() >= 2 && !command.words.at(1).substitutes && !command.words.at(1).globs) {
                const QStringList to = resolved(command.words.at(1), folder);
                // cd follows the written path, so its ".." is lexical.
                if (to.size() == 1)
                    folder = QDir::cleanPath(to.first());
            } else if (words.size() < 2) {
                folder = QDir::homePath();
            } else {
                analysis.unknown = true;
            }
        }

        if (!command.words.isEmpty()) {
            const ShellWord &program = command.words.first();
            if (program.quoted || program.isChanged() || isShellProgram(program.text))
                analysis.unknown = true;
        }
        for (const ShellRedirect &redirect : command.redirects) {
            if (redirect.kind == ShellRedirect::Kind::duplicate || redirect.kind == ShellRedirect::Kind::hereDoc)
                continue;
            if (redirect.target.isChanged()) {
                analysis.unknown = true;
                for (const QString &path : resolved(redirect.target, folder))
                    analysis.mentionedPaths << path;
                continue;
            }
            const QString path = absoluteIn(redirect.target.text, folder);
            analysis.mentionedPaths << path;
            if (isHarmlessTarget(path))
                continue;
            if (redirect.kind == ShellRedirect::Kind::read || redirect.kind == ShellRedirect::Kind::readWrite)
                analysis.files << CommandFileAccess{false, path};
            if (redirect.kind != ShellRedirect::Kind::read)
                analysis.files << CommandFileAccess{true, path};
        }
    }
    return analysis;
}

} // namespace agent
