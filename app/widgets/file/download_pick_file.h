#pragma once

#include "cloud_client/src/protocol/user_file_records.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace tavrio {

// Asks where to save a file entity, proposing its own name, then downloads it
// there; a cancelled dialog does nothing.
QCoro::Task<void> downloadPickFile(QWidget *parent, cloud_client::ZoltFile file);

} // namespace tavrio
