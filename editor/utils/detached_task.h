#pragma once

#include <qcoro/qcorotask.h>

namespace editor {

// Starts an editor task nobody waits on (a copy, a save, a paste from
// typing); its failure is logged.
void startDetached(QCoro::Task<void> task);

} // namespace editor
