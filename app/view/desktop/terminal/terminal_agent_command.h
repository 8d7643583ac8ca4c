#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// The line typed into the shell of an agent terminal: claude with the item id
// in its first message. Ids come from synced records, so only a uuid or
// "default" is accepted, and the message is one single-quoted word for the
// shell; none for any other id.
std::optional<QString> agentCommandLine(const QString &terminalId);

// A word the POSIX shell (and PowerShell) takes literally.
QString singleQuoted(const QString &text);

} // namespace tavrio
