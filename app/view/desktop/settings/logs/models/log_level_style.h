#pragma once

#include "local_store/src/models/system_log.h"

#include <QColor>
#include <QString>

#include <optional>

class QPalette;

namespace tavrio {

// How one level (or "全部" for none) is labelled and coloured in the pane.
namespace log_level_style {

// "DEBUG", "INFO", "WARN", "ERROR"; "全部" for none.
QString label(std::optional<local_store::LogLevel> level);
// The detail dialog says "WARNING" where rows say "WARN".
QString detailLabel(local_store::LogLevel level);
QString icon(std::optional<local_store::LogLevel> level);
// Rows, badges and the filter, from the palette tokens.
QColor colour(std::optional<local_store::LogLevel> level);
// The detail dialog's colours, from the widget palette for info and error.
QColor detailColour(local_store::LogLevel level, const QPalette &palette);

// The row's local time in a QDateTime format.
QString time(const local_store::SystemLog &row, const QString &format);

} // namespace log_level_style

} // namespace tavrio
