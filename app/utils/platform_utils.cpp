#include "app/utils/platform_utils.h"

#include <QFileInfo>

namespace tavrio {

namespace {

constexpr TerminalType kAllTerminals[] = {TerminalType::powershell, TerminalType::cmd, TerminalType::zsh,
                                          TerminalType::bash, TerminalType::sh, TerminalType::claude};

} // namespace

QString terminalCommand(TerminalType type)
{
    switch (type) {
    case TerminalType::powershell: return QStringLiteral("powershell.exe");
    case TerminalType::cmd: return QStringLiteral("cmd.exe");
    case TerminalType::zsh: return QStringLiteral("/bin/zsh");
    case TerminalType::bash: return QStringLiteral("/bin/bash");
    case TerminalType::sh: return QStringLiteral("/bin/sh");
    case TerminalType::claude: return QStringLiteral("claude");
    }
    return {};
}

QString terminalLabel(TerminalType type)
{
    switch (type) {
    case TerminalType::powershell: return QStringLiteral("PowerShell");
    case TerminalType::cmd: return QStringLiteral("CMD");
    case TerminalType::zsh: return QStringLiteral("Zsh");
    case TerminalType::bash: return QStringLiteral("Bash");
    case TerminalType::sh: return QStringLiteral("Sh");
    case TerminalType::claude: return QStringLiteral("Claude");
    }
    return {};
}

QList<TerminalType> PlatformUtils::getAvailableTerminals()
{
#ifdef Q_OS_WIN
    return {TerminalType::powershell, TerminalType::cmd, TerminalType::claude};
#else
    QList<TerminalType> types{TerminalType::bash, TerminalType::zsh, TerminalType::sh, TerminalType::claude};
    // Zsh is no part of a base system.
    if (!QFileInfo::exists(terminalCommand(TerminalType::zsh)))
        types.removeOne(TerminalType::zsh);
    return types;
#endif
}

TerminalType PlatformUtils::getDefaultTerminalForPlatform()
{
    return getAvailableTerminals().first();
}

std::optional<TerminalType> PlatformUtils::getTerminalType(const std::optional<QString> &command)
{
    if (!command)
        return std::nullopt;
    for (TerminalType type : kAllTerminals) {
        if (terminalCommand(type) == *command)
            return type;
    }
    return getDefaultTerminalForPlatform();
}

QString separatorToken(ShellSeparator separator)
{
    switch (separator) {
    case ShellSeparator::amp: return QStringLiteral("&");
    case ShellSeparator::and_: return QStringLiteral("&&");
    case ShellSeparator::or_: return QStringLiteral("||");
    case ShellSeparator::semi: return QStringLiteral(";");
    case ShellSeparator::pipe: return QStringLiteral("|");
    }
    return {};
}

bool isShellSeparator(const QString &token)
{
    for (ShellSeparator s : {ShellSeparator::amp, ShellSeparator::and_, ShellSeparator::or_, ShellSeparator::semi,
                             ShellSeparator::pipe}) {
        if (separatorToken(s) == token)
            return true;
    }
    return false;
}

} // namespace tavrio
