#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace backup {

struct ZoltbakConfig;

// The local hour of a message file name such as "2024-03-01-09.msg-0.gz";
// none for any other name ("msg.lock" included).
std::optional<QDateTime> parseMessageFileHour(const QString &fileName, const ZoltbakConfig &config);

} // namespace backup
