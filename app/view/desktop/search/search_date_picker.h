#pragma once

#include <QDate>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrio {

// The day picker of the search filter: 1 January 2000 to 1 January 2100,
// starting on `initial` or today; none when cancelled.
QCoro::Task<std::optional<QDate>> pickSearchDate(QWidget *context, std::optional<QDate> initial);

} // namespace tavrio
