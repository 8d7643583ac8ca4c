#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrio::file_kind {

// ".pdf" for "a.PDF"; "" when the name has no dot or its only dot is first.
QString extension(const QString &name);
QString icon(const QString &name);
QColor colour(const QString &name);
// Thumbnails: the icon table's images plus ".bmp".
bool isImage(const std::optional<QString> &name);
// "0 B", "1023 B", "1.00 KB" ... "TB": steps of 1024, two decimals above bytes.
QString formatSize(std::optional<qint64> bytes);

} // namespace tavrio::file_kind
