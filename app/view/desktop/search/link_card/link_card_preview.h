#pragma once

#include "base/date_time.h"

#include <QDateTime>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace tavrio {

// The preview text of a link card: muted, at most four lines, cut with an ellipsis.
QLabel *linkCardPreview(const QString &text, QWidget *parent);
// A stored time as the cards show it, in local time.
std::optional<QDateTime> linkCardTime(const std::optional<base::DateTime> &time);

} // namespace tavrio
