#include "mindmap/controller/state/scroll_state.h"

#include "mindmap/controller/mind_map_controller.h"
#include "mindmap/style/mind_style.h"

#include <algorithm>

namespace mindmap {

void MindScrollState::jumpTo(QPointF offset)
{
    if (xAxis)
        xAxis->jumpTo(offset.x());
    if (yAxis)
        yAxis->jumpTo(offset.y());
}

void MindScrollState::scrollToNode(const MindNodePtr &node, bool expand)
{
    const auto view = _controller.layoutState().viewSize;
    if (!view || !node)
        return;
    if (expand && _controller.setParentExpand(node)) {
        std::weak_ptr<MindNode> weak = node;
        _scheduler.postFrame([this, weak] {
            if (auto n = weak.lock())
                scrollToNode(n, false);
        });
        return;
    }
    const QPointF at = getScrollOffset();
    QRectF r = node->getStackRect(*view, at.x(), at.y(), _controller.scale);
    // The node's tool bar stands on it: it comes into view with the node.
    if (const MindStyle *style = _controller.style())
        if (const auto bar = style->toolBarRect(*node, r))
            r = r.united(*bar);
    constexpr int kMs = 200;
    constexpr double kMargin = 50;
    // A node larger than the view shows its start, where its tool bar is.
    const auto shift = [](double low, double high, double size) {
        double by = high + kMargin > size ? high + kMargin - size : 0;
        if (low - kMargin - by < 0)
            by = low - kMargin;
        return by;
    };
    if (xAxis)
        if (const double dx = shift(r.left(), r.right(), view->width()); dx != 0)
            xAxis->animateTo(at.x() + dx, kMs);
    if (yAxis)
        if (const double dy = shift(r.top(), r.bottom(), view->height()); dy != 0)
            yAxis->animateTo(at.y() + dy, kMs);
}

void MindScrollState::expectOpening()
{
    _placePending = true;
    _restored = false;
}

void MindScrollState::openingRestored()
{
    _restored = true;
    placeOpenedMap();
}

namespace {

// How far the view's position moves along one direction to bring [low, high] in from
// an edge of a view `size` long, without moving anything out that was in.
double inwardShift(double low, double high, double size, double margin)
{
    if (high > size - margin && low > margin)
        return std::min(high - (size - margin), low - margin);
    if (low < margin && high < size - margin)
        return std::max(low - margin, high - (size - margin));
    return 0;
}

} // namespace

void MindScrollState::placeOpenedMap()
{
    if (!_placePending || !_restored || !xAxis || !yAxis || !_controller.document())
        return;
    const auto view = _controller.layoutState().viewSize;
    if (!view || view->isEmpty())
        return;
    _placePending = false;
    const auto root = _controller.root();
    const QPointF at = getScrollOffset();
    const QRectF box = root->subtreeBox.translated(root->anchor(*view, at.x(), at.y(), _controller.scale));
    const double dx = inwardShift(box.left(), box.right(), view->width(), kOpenMargin);
    const double dy = inwardShift(box.top(), box.bottom(), view->height(), kOpenMargin);
    if (dx != 0 || dy != 0)
        jumpTo(at + QPointF(dx, dy));
}

// The scroll-end timer holds this state: a map closed within its 200 ms must
// not have it fire into freed memory.
MindScrollState::~MindScrollState()
{
    if (_scrollEndTimer)
        _scheduler.cancelTimer(*_scrollEndTimer);
}

void MindScrollState::onScrollEnd()
{
    if (_scrollEndTimer)
        _scheduler.cancelTimer(*_scrollEndTimer);
    _scrollEndTimer = _scheduler.startTimer(200, [this] {
        _scrollEndTimer.reset();
        const QPointF now = getScrollOffset();
        if (lastXOffset == now.x() && lastYOffset == now.y())
            return;
        lastXOffset = now.x();
        lastYOffset = now.y();
        if (onChanged)
            onChanged();
        _controller.firePositionChange();
    });
}

} // namespace mindmap
