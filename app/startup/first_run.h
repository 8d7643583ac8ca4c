#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace tavrio {

// The root view's first-run work: open the configuration store and make sure
// a current space exists. A failure to create the default space is raised.
QCoro::Task<void> firstRun(QWidget *context);

} // namespace tavrio
