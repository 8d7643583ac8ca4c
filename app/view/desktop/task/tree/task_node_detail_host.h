#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <qcoro/qcorotask.h>

namespace tavrio {

// What the task detail page around an item tree does for it: it opens the
// chosen item in its panes, completes the task, refreshes its time figures
// and shows its terminal tab. Popups and mobile pages have none.
class TaskNodeDetailHost
{
public:
    virtual ~TaskNodeDetailHost() = default;

    virtual void openTaskNode(const cloud_client::ZoltTaskNode &item) = 0;
    virtual QCoro::Task<void> setTaskCompleted(bool completed) = 0;
    virtual void refreshActualTime() = 0;
    virtual void openTerminalTab() = 0;
};

} // namespace tavrio
