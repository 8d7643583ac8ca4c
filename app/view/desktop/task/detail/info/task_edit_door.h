#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <functional>
#include <memory>

class QWidget;

namespace tavrio {

// Opens the edit-task dialog on `task` (the pane's own record); `onClosed`
// runs when it closes, whichever way.
void openTaskEditDialog(QWidget *context, std::shared_ptr<cloud_client::ZoltTask> task, std::function<void()> onClosed);

} // namespace tavrio
