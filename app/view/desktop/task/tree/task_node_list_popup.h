#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tavrio {

// The item tree of one task in a 400 × 500 popup against `anchor`, with a close
// button and a button that opens the task's detail page.
void showTaskNodeListPopup(QWidget *anchor, const QString &taskUuid);

// The status bar timer's panel: the timed task's tree, 400 × 500 and centred
// above `anchor`, with the stop button too. Nothing opens when the task is
// gone or cannot be read.
QCoro::Task<void> showTimedTaskNodeListPopup(QWidget *anchor, QString taskUuid);

} // namespace tavrio
