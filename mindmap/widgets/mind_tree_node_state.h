#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace mindmap {

class MindNode;
class MindScheduler;

// What one shown node remembers between taps: a tap down that follows the
// last tap up by less than 300 ms makes the tap a double tap, which opens the
// node's editor instead of selecting it again.
class MindTreeNodeState final
{
public:
    static constexpr qint64 kDoubleTapMs = 300;
    static constexpr int kAttachRetryMs = 100;

    enum class TapOutcome { tap, edit, none };
    // Whether a node's view is there: shown, not shown yet, or gone for good
    // (its canvas closed).
    enum class Attach { ready, waiting, gone };

    void tapDown(qint64 nowMs);
    // `editing`: the node's editor is open already; a double tap then does nothing.
    TapOutcome tapUp(qint64 nowMs, bool editing);

    qint64 lastTapTime() const { return _lastTapTime; }
    bool isDoubleTap() const { return _isDoubleTap; }

    // After the next frame runs `action` once `probe` finds the node shown;
    // while it is not shown yet, looks again every 100 ms; a node deleted or
    // gone in between is dropped.
    static void waitAttach(MindScheduler &scheduler, std::weak_ptr<MindNode> node,
                           std::function<Attach(const MindNode &)> probe, std::function<void()> action);

private:
    qint64 _lastTapTime = 0;
    bool _isDoubleTap = false;
};

} // namespace mindmap
