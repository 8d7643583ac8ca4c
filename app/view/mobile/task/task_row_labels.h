#pragma once

#include <QDateTime>
#include <QVariantMap>

#include <optional>

namespace tavrio::task_row_labels {

// A date-time as is, an integer as epoch milliseconds, a text parsed; else none.
std::optional<QDateTime> readDate(const QVariant &value);
// "今天", "明天", "昨天" or "M 月 D 日" of the completion (when done) or creation day.
QString dateLabel(const QVariantMap &row, const QDateTime &now = QDateTime::currentDateTime());
// The first tag name, "任务" without one.
QString scopeLabel(const QVariantMap &row);

} // namespace tavrio::task_row_labels
