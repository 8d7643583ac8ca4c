#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// "终端 <id>" without a folder, else the folder's last piece (split at either
// separator), or the id when the folder ends in one.
QString terminalDisplayName(const QString &terminalId, const std::optional<QString> &folder);

} // namespace tavrio
