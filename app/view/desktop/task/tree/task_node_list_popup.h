#pragma once

#include <QString>

class QWidget;

namespace tavrio {

// The item tree of one task in a 400 × 500 popup against `anchor`, with a close
// button and a button that opens the task's detail page.
void showTaskNodeListPopup(QWidget *anchor, const QString &taskUuid);

} // namespace tavrio
