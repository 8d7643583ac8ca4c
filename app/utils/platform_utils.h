#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

// The shells of the terminal panel; the command is also what the settings keep.
enum class TerminalType { powershell, cmd, zsh, bash, sh, claude };

QString terminalCommand(TerminalType type);
QString terminalLabel(TerminalType type);

class PlatformUtils final
{
public:
    // Windows: PowerShell, CMD, Claude. Elsewhere the POSIX shells: Bash, Zsh, Sh, Claude.
    static QList<TerminalType> getAvailableTerminals();
    static TerminalType getDefaultTerminalForPlatform();
    // The member with that command; an unknown command gives the default.
    static std::optional<TerminalType> getTerminalType(const std::optional<QString> &command);
};

// The operators that split a shell command line into separate commands.
enum class ShellSeparator { amp, and_, or_, semi, pipe };

QString separatorToken(ShellSeparator separator);
bool isShellSeparator(const QString &token);

} // namespace tavrio
