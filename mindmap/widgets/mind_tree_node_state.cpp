/*
 * Tells single taps from double ones by the time between a release and the next press, and holds
 * an action back until its node is attached, polling through the scheduler.
 */
#include "mindmap/widgets/mind_tree_node_state.h"

#include "mindmap/controller/state/scheduler.h"
#include "mindmap/data/mind_node.h"

namespace mindmap {

void MindTreeNodeState::tapDown(qint64 nowMs)
{
    // Decided on the press and read by tapUp, so a long hold doesn't spoil a double tap.
    _isDoubleTap = nowMs - _lastTapTime < kDoubleTapMs;
}

MindTreeNodeState::TapOutcome MindTreeNodeState::tapUp(qint64 nowMs, bool editing)
{
    TapOutcome outcome = TapOutcome::tap;
    if (_isDoubleTap)
        outcome = editing ? TapOutcome::none : TapOutcome::edit;
    // Stored after a double tap too, so a quick third tap counts as double again.
    _lastTapTime = nowMs;
    return outcome;
}

namespace {

void attempt(MindScheduler &scheduler, std::weak_ptr<MindNode> node, std::function<MindTreeNodeState::Attach(const MindNode &)> probe,
             std::function<void()> action)
{
    auto alive = node.lock();
    if (!alive)
        return;
    const auto state = probe(*alive);
    if (state == MindTreeNodeState::Attach::gone)
        return;
    if (state == MindTreeNodeState::Attach::ready) {
        action();
        return;
    }
    // Repeats until the probe answers ready or gone, or the node dies; the weak pointer keeps
    // waiting from prolonging its life. The scheduler is captured by reference and must outlive
    // the timer.
    scheduler.startTimer(MindTreeNodeState::kAttachRetryMs, [&scheduler, node, probe, action] {
        attempt(scheduler, node, probe, action);
    });
}

} // namespace

void MindTreeNodeState::waitAttach(MindScheduler &scheduler, std::weak_ptr<MindNode> node,
                                   std::function<Attach(const MindNode &)> probe, std::function<void()> action)
{
    scheduler.postFrame([&scheduler, node = std::move(node), probe = std::move(probe),
                         action = std::move(action)] { attempt(scheduler, node, probe, action); });
}

} // namespace mindmap
