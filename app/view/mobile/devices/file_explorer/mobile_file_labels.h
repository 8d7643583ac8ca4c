#pragma once

#include "agent/src/agent/entity/device_file_results.h"

#include <QString>

namespace tavrio::mobile_file_labels {

// A Material icon for the name's extension (after its last "."), lower-cased.
QString fileIcon(const QString &name);
// "2024-03-07 09:05:03" as parsed (a zone designator shows UTC); unparsable text unchanged.
QString formatDate(const QString &iso);
// "3/7 09:05"; empty when the text does not parse.
QString listTime(const QString &iso);
// The size for files, then the list time, joined by "  ·  ".
QString itemSubtitle(const agent::DirectoryItem &item);
// The size and the full date of the file menu's header, joined by "  ·  ".
QString menuLine(const agent::DirectoryItem &item);

} // namespace tavrio::mobile_file_labels
