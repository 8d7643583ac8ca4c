#pragma once

#include "cloud_client/src/protocol/task_records.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace tavrio::task_progress {

// "(done/total)" over the items reachable from the roots; an item counts as
// done when it or an ancestor is completed. No items: "1/1" or "0/1" by the
// task's own flag; items only in parent cycles: "-".
QString calculate(const QList<cloud_client::ZoltTaskNode> &items, bool taskCompleted);

// 0 to 100: completed is 100, else the first "N %" or "done/total" in the text.
int percent(const QString &text, bool completed);

// The mean percent of the rows, rounded, 0 for none; a row without text counts as "-".
int average(const QList<QVariantMap> &rows, const QHash<QString, QString> &progress);

} // namespace tavrio::task_progress
