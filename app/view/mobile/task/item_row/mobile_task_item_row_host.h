#pragma once

namespace tavrio {

class TaskNodeListController;

// What an item row needs of the page that lists it: the page's item tree,
// a repaint of the page after a selection, expansion or completion, and a
// reload of the page after a move, drop, rename, new child or deletion.
class MobileTaskItemRowHost
{
public:
    virtual ~MobileTaskItemRowHost() = default;

    virtual TaskNodeListController *taskNodeList() const = 0;
    virtual void updatePageView() = 0;
    // Starts the page controller's refresh without waiting for it.
    virtual void refreshPage() = 0;
};

} // namespace tavrio
