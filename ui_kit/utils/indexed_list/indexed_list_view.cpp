/*
 * Shows a long vertical list by turning the scroll offset into a scroll state, letting the render
 * object lay out and paint the rows for it, and feeding the result back to the scroll bar and the
 * controller. Scrolling, resizing and showing lay out at once, while changed rows or size hints
 * wait for the next turn of the event loop. The offset is kept here as a double; the bar holds
 * only its rounded value.
 */
#include "ui_kit/utils/indexed_list/indexed_list_view.h"

#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"

#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace ui_kit {

IndexedListView *IndexedListView::builder(IndexedListViewController *controller, IndexedItemBuilder itemBuilder,
                                          int itemCount, QWidget *parent)
{
    return new IndexedListView(controller, std::move(itemBuilder), itemCount, parent);
}

IndexedListView::IndexedListView(IndexedListViewController *controller, IndexedItemBuilder itemBuilder,
                                 int itemCount, QWidget *parent)
    : QAbstractScrollArea(parent), _controller(controller)
{
    Q_ASSERT(controller);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _element = std::make_unique<IndexedListViewElement>(viewport(), std::move(itemBuilder), itemCount);
    _render = std::make_unique<IndexedListViewRender>(*_element);
    // Links the controller back to this list. The starting offset is then taken from the
    // controller, so a position it already holds carries over.
    _controller->_list = this;
    _scrollOffset = _controller->offset();
    verticalScrollBar()->setSingleStep(20);
}

IndexedListView::~IndexedListView() = default;

void IndexedListView::rebuildItems(IndexedItemBuilder itemBuilder, int itemCount)
{
    _element->update(std::move(itemBuilder), itemCount);
    scheduleLayout();
}

void IndexedListView::scheduleLayout()
{
    // Several requests in one turn of the loop share a single layout. If layoutNow() runs first it
    // clears the flag, and the timer then finds nothing to do.
    if (_layoutPending)
        return;
    _layoutPending = true;
    QTimer::singleShot(0, this, [this] {
        if (_layoutPending)
            layoutNow();
    });
}

IndexedListScrollState IndexedListView::scrollState() const
{
    IndexedListScrollState state;
    const double extent = viewport()->height();
    state.scrollOffset = _scrollOffset;
    state.viewportMainAxisExtent = extent;
    state.remainingPaintExtent = extent;
    // The cache above can't reach past the top of the list. With a height of 600, an offset of 100
    // gives an origin of -100 and 600 + 250 + 100 = 950 to fill; from an offset of 250 on it is
    // -250 and 1100.
    state.cacheOrigin = -std::min(cacheExtent, _scrollOffset);
    state.remainingCacheExtent = extent + cacheExtent - state.cacheOrigin;
    state.crossAxisExtent = viewport()->width();
    return state;
}

void IndexedListView::layoutNow()
{
    // Laying out can cause events that lead back here, and a nested run would change the offset
    // and geometry under the outer one.
    if (_inLayout)
        return;
    _inLayout = true;
    _layoutPending = false;
    // A correction moves the offset and lays the body out again in the same frame.
    for (int pass = 0; pass < 8; ++pass) {
        _geometry = _render->performLayout(scrollState());
        if (!_geometry.scrollOffsetCorrection)
            break;
        // Each correction is relative to the current offset, and the limit of 8 passes keeps
        // corrections that never settle from hanging the frame.
        _scrollOffset = std::max(0.0, _scrollOffset + *_geometry.scrollOffsetCorrection);
    }
    const double maxOffset = std::max(0.0, _geometry.scrollExtent - viewport()->height());
    // The content may now be shorter than the offset assumes: an extent of 900 in a height of 600
    // allows at most 300, so an offset of 500 is pulled back and the rows are laid out again for
    // it.
    if (_scrollOffset > maxOffset) {
        _scrollOffset = maxOffset;
        _geometry = _render->performLayout(scrollState());
    }
    _render->paint(scrollState());
    QScrollBar *bar = verticalScrollBar();
    // Keeps the new range and value from coming back through scrollContentsBy() as if the user had
    // scrolled.
    const QSignalBlocker blocker(bar);
    bar->setPageStep(std::max(1, viewport()->height()));
    // Rounded up so that the last fraction of a pixel can be reached: 400.3 gives a range to 401,
    // and the clamp above brings the offset back to 400.3.
    bar->setRange(0, int(std::ceil(std::max(0.0, _geometry.scrollExtent - viewport()->height()))));
    bar->setValue(int(std::round(_scrollOffset)));
    _controller->setOffsetFromList(_scrollOffset);
    _inLayout = false;
}

void IndexedListView::setScrollOffset(double offset)
{
    // Only the lower bound is applied here; layoutNow() knows the extent and applies the upper
    // one.
    _scrollOffset = std::max(0.0, offset);
    layoutNow();
}

void IndexedListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutNow();
}

void IndexedListView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    layoutNow();
}

void IndexedListView::scrollContentsBy(int dx, int dy)
{
    if (_inLayout)
        return;
    // What is drawn moves with its rows, so a frame paints only the strip
    // scrolled into view instead of every row again.
    viewport()->scroll(dx, dy);
    setScrollOffset(verticalScrollBar()->value());
}

bool IndexedListView::viewportEvent(QEvent *event)
{
    // Items changing their size hint need a new measurement.
    if (event->type() == QEvent::LayoutRequest)
        scheduleLayout();
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace ui_kit
