#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class QWidget;

namespace tavrio {

// The global search dialog with a kind ("笔记") and a day; the one door the
// note pages open it through.
void openGlobalSearch(QWidget *context, const QString &type, const std::optional<QDateTime> &day);

} // namespace tavrio
