#pragma once

#include "mindmap/controller/mind_map_controller.h"

#include <QObject>

#include <memory>

namespace tavrio {

// Deferred work of one map, ended with it: a map dropped while a scroll-end
// timer of the event loop's shared scheduler waits would be called after it is gone.
class OwnedMindScheduler final : public mindmap::MindScheduler
{
public:
    OwnedMindScheduler();
    ~OwnedMindScheduler() override;

    void postFrame(std::function<void()> task) override;
    int startTimer(int ms, std::function<void()> task) override;
    void cancelTimer(int id) override;

private:
    std::unique_ptr<QObject> _owner;
    int _next = 0;
};

struct OwnedSchedulerBase
{
    OwnedMindScheduler ownScheduler;
};

// The engine's controller as the note pages make it: the document root
// folder, the change callback and, for stored maps, the rich clipboard.
class DMindMapController final : private OwnedSchedulerBase, public mindmap::MindMapController
{
public:
    DMindMapController(QString docRootDir, std::function<void()> onChanged, mindmap::MindMapOptions base = {});
};

} // namespace tavrio
