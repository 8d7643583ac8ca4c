#include "agent/src/agent/tool/command_analysis.h"

#include <QDir>
#include <QSet>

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
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : base + u'/' + path);
}

bool isHarmlessTarget(const QString &path)
{
    return path == u"/dev/null" || path == u"/dev/stdout" || path == u"/dev/stderr";
}

} // namespace

bool CommandAnalysis::isShellProgram(const QString &program)
{
    static const QSet<QString> shells{"sh",   "bash", "dash",   "zsh",  "ksh", "mksh", "fish", "csh",
                                      "tcsh", "ash",  "busybox", "eval", "source", ".", "exec"};
    return shells.contains(baseName(program));
}

bool CommandAnalysis::runsOtherPrograms(const QString &program)
{
    static const QSet<QString> wrappers{"env",   "xargs",  "sudo",    "doas",    "su",   "nohup",    "setsid",
                                        "timeout", "nice", "command", "builtin", "time", "stdbuf",   "watch",
                                        "parallel", "ssh", "script",  "flock",   "chroot", "unshare", "nsenter"};
    return isShellProgram(program) || wrappers.contains(baseName(program));
}

bool CommandAnalysis::isActingOption(const QString &word)
{
    static const QSet<QString> options{"-exec", "-execdir", "-ok", "-okdir", "-delete",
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
    analysis.line = ShellWords::parse(commandLine);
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
            analysis.mentionedPaths << absoluteIn(words.at(k), workingDirectory);
        }
        analysis.denyForms << tails;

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
                continue;
            }
            const QString path = absoluteIn(redirect.target.text, workingDirectory);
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
