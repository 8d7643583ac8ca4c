/*
 * Turns a scroll state into placed row widgets in two passes. The layout pass trims the run,
 * measures its rows again, then extends it upwards and downwards until it covers the cache range,
 * and reports extents to the scroll view. The paint pass moves and shows or hides widgets using
 * the offsets and sizes which layout left behind, so it has to come second. Both work on the run
 * and cache held by the element object.
 */
#include "ui_kit/utils/indexed_list/indexed_list_view_render.h"

#include "ui_kit/utils/indexed_list/indexed_list_view_element.h"

#include <algorithm>
#include <cmath>

namespace ui_kit {

double IndexedListViewRender::layoutItem(IndexedListViewRenderData &item, double width) const
{
    QWidget *box = item.element;
    // A row whose builder returned nothing, or whose widget was destroyed or moved elsewhere,
    // takes no space.
    if (!box || box->parentWidget() != _element.host())
        return 0;
    const int w = int(std::round(width));
    const int h = box->hasHeightForWidth() ? box->heightForWidth(w) : box->sizeHint().height();
    // Both size queries can answer -1 for "no preference", which must not become a negative
    // height.
    const int clamped = std::max(0, h);
    if (box->width() != w || box->height() != clamped)
        box->resize(w, clamped);
    return clamped;
}

double IndexedListViewRender::childMainAxisPosition(const IndexedListViewRenderData &item) const
{
    return item.offset - _state.scrollOffset;
}

IndexedListGeometry IndexedListViewRender::performLayout(const IndexedListScrollState &state)
{
    _state = state;
    auto &e = _element;
    const double cacheStart = state.scrollOffset + state.cacheOrigin;
    const double cacheEnd = cacheStart + state.remainingCacheExtent;
    const double width = state.crossAxisExtent;

    // The total is computed afresh before the measuring below adjusts it by differences. Rows go
    // to the cache rather than being destroyed, so the builder can update them.
    if (e.needsFullRelayout) {
        e.needsFullRelayout = false;
        e.calcTotalItemHeight();
        e.removeAllChildrenToCachedElements();
    }
    e.removeOutOfScopeElements(state.scrollOffset, state.viewportMainAxisExtent);

    if (!e.laidOutItems.empty()) {
        // The first row keeps its offset and the others are stacked from it, so a changed height
        // leaves no gap or overlap.
        double top = e.laidOutItems.front().offset;
        for (auto &item : e.laidOutItems) {
            const double h = layoutItem(item, width);
            e.updateElementPosition2(item, h, top);
            top += h;
        }
    }

    // Rows added above are positioned by estimate, and measuring them pushes the following rows
    // down. A row estimated at 50 that measures 80 adds 30, by which the scroll offset must grow
    // for the visible rows to stay in place. An empty run skips this loop and is seeded by the
    // next one.
    double correction = 0;
    while (e.constructPrevElement(cacheStart)) {
        auto &item = e.laidOutItems.front();
        const double h = layoutItem(item, width);
        correction += e.updateElementPosition(true, item, h);
    }
    while (e.constructNextElement(cacheStart, cacheEnd)) {
        auto &item = e.laidOutItems.back();
        const double h = layoutItem(item, width);
        e.updateElementPosition2(item, h, item.offset);
    }
    // Cached widgets follow the current width too; their measured heights are not recorded.
    for (auto &item : e.reuseCache)
        layoutItem(item, width);

    double from = 0;
    double to = 0;
    if (!e.laidOutItems.empty()) {
        from = e.laidOutItems.front().offset;
        to = e.laidOutItems.back().offset + e.laidOutItems.back().height;
    }
    // Counts the part of the run inside the visible range. With an offset of 100, an extent of 600
    // and a run from 50 to 500, that is 500 - 100 = 400. The extent must not be negative, as
    // std::clamp needs ordered bounds.
    const double a = state.scrollOffset;
    const double b = state.scrollOffset + state.remainingPaintExtent;
    const double paintExtent = std::clamp(std::clamp(to, a, b) - std::clamp(from, a, b), 0.0,
                                          state.remainingPaintExtent);
    const double c = state.scrollOffset + state.cacheOrigin;
    const double d = state.scrollOffset + state.remainingCacheExtent;
    const double cacheExtent = std::clamp(std::clamp(to, c, d) - std::clamp(from, c, d), 0.0,
                                          state.remainingCacheExtent);

    IndexedListGeometry geometry;
    geometry.scrollExtent = e.totalItemHeight;
    geometry.paintExtent = paintExtent;
    geometry.cacheExtent = cacheExtent;
    geometry.visible = paintExtent > 0;
    geometry.hasVisualOverflow = to > state.scrollOffset + state.remainingPaintExtent || state.scrollOffset > 0;
    if (correction >= 0.01 || correction < -0.01)
        geometry.scrollOffsetCorrection = correction;
    return geometry;
}

void IndexedListViewRender::paint(const IndexedListScrollState &state)
{
    _state = state;
    auto &e = _element;
    // A run that ends short of the viewport's extent is shown whole, without the position test.
    const bool fits = !e.laidOutItems.empty()
        && e.laidOutItems.back().offset + e.laidOutItems.back().height < state.viewportMainAxisExtent;
    for (auto &item : e.laidOutItems) {
        QWidget *box = item.element;
        if (!box || box->parentWidget() != e.host())
            continue;
        const double position = childMainAxisPosition(item);
        // A row that only touches an edge is hidden: at position -40 with height 40, its bottom is
        // at 0.
        const bool painted = fits || (position < state.remainingPaintExtent && position + box->height() > 0);
        if (painted) {
            box->move(0, int(std::round(position)));
            if (!box->isVisible())
                box->show();
        } else if (box->isVisible()) {
            box->hide();
        }
    }
    // Cached widgets are still children of the host and would otherwise stay visible at their old
    // place.
    for (auto &item : e.reuseCache) {
        if (item.element && item.element->parentWidget() == e.host() && item.element->isVisible())
            item.element->hide();
    }
}

} // namespace ui_kit
