#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

// The pills of a task's tag text: split at ",", each piece trimmed, blank ones dropped.
QStringList timerTaskTags(const std::optional<QString> &tags);

} // namespace tavrio
