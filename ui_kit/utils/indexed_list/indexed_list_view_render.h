#pragma once

#include <optional>

namespace ui_kit {

class IndexedListViewElement;
struct IndexedListViewRenderData;

// What the scroll view hands the list body for one layout pass.
struct IndexedListScrollState
{
    double scrollOffset = 0;
    double remainingPaintExtent = 0;
    double viewportMainAxisExtent = 0;
    double cacheOrigin = 0; // 0 or negative
    double remainingCacheExtent = 0;
    double crossAxisExtent = 0;
};

struct IndexedListGeometry
{
    double scrollExtent = 0;
    double paintExtent = 0;
    double cacheExtent = 0;
    bool visible = false;
    bool hasVisualOverflow = false;
    std::optional<double> scrollOffsetCorrection;
};

// Lays out, places and measures the run of item widgets for one scroll state.
class IndexedListViewRender final
{
public:
    explicit IndexedListViewRender(IndexedListViewElement &element) : _element(element) {}

    IndexedListGeometry performLayout(const IndexedListScrollState &state);
    // Shows the run's widgets at their positions and hides the rest.
    void paint(const IndexedListScrollState &state);

    double layoutItem(IndexedListViewRenderData &item, double width) const;
    double childMainAxisPosition(const IndexedListViewRenderData &item) const;

private:
    IndexedListViewElement &_element;
    IndexedListScrollState _state;
};

} // namespace ui_kit
