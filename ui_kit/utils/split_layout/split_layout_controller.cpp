/*
 * Turns one number, the primary pane's extent along the split axis, into rectangles for both panes
 * and the divider. The open, close and drag methods change that number, then notify; onBuildLayout
 * derives the rectangles from it. Those methods read the area, position and default size stored by
 * the last onBuildLayout, so a layout has to come before them.
 */
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include "ui_kit/utils/split_layout/split_layout_config.h"

#include <QTimer>

#include <algorithm>

namespace ui_kit {

bool SplitLayoutController::isHorizontal() const
{
    return position == PrimaryPosition::left || position == PrimaryPosition::right;
}

double SplitLayoutController::mainExtent() const
{
    return isHorizontal() ? areaWidth : areaHeight;
}

void SplitLayoutController::changedAndNotify()
{
    updateView();
    if (onChanged)
        onChanged();
}

void SplitLayoutController::resetAnimationTimeAfterFrame()
{
    QPointer<SplitLayoutController> self(this);
    // The zero timer fires only once control returns to the event loop, so code the caller runs
    // synchronously still reads openCloseMs.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->animationTime = normalMs;
    });
}

void SplitLayoutController::togglePrimary()
{
    if (isClosed)
        openPrimary();
    else
        closePrimary();
}

void SplitLayoutController::showPrimary()
{
    if (isClosed)
        openPrimary();
}

void SplitLayoutController::openPrimary()
{
    animationTime = openCloseMs;
    animate = true;
    // With a default of 200, a remembered 320 reopens at 320, but a remembered 90 reopens at 200.
    size = std::max(defaultSize, rememberedSize);
    // Scheduled first so a failing listener cannot leave the slow duration behind.
    resetAnimationTimeAfterFrame();
    changedAndNotify();
}

void SplitLayoutController::closePrimary()
{
    animationTime = openCloseMs;
    animate = true;
    // Must be saved before size is zeroed, since openPrimary reads it back.
    rememberedSize = size;
    size = 0;
    resetAnimationTimeAfterFrame();
    changedAndNotify();
}

void SplitLayoutController::closeSecondary()
{
    animate = true;
    rememberedSize = size;
    size = isHorizontal() ? areaWidth : areaHeight;
    changedAndNotify();
}

void SplitLayoutController::restoreSize()
{
    const double extent = mainExtent();
    // With an extent of 800 and the snap of 10, sizes from 790 up or below 10 return to the
    // default; 400 stays.
    if (size >= extent - restoreSnap)
        size = defaultSize;
    if (size < restoreSnap)
        size = defaultSize;
    changedAndNotify();
}

void SplitLayoutController::showTwoPane(const SplitLayoutConfig &view)
{
    if (size != 0) {
        size = view.defaultSize;
        changedAndNotify();
    } else {
        togglePrimary();
    }
}

void SplitLayoutController::updatePosition(double value)
{
    animate = true;
    size = value;
    changedAndNotify();
}

void SplitLayoutController::updatePanStatus(bool panning)
{
    isPanning = panning;
    animate = panning;
    changedAndNotify();
}

void SplitLayoutController::calcPanEndPosition(const SplitLayoutConfig &view)
{
    // Below the default size, the last drag direction decides. With a default of 200 and size 150,
    // a last delta of -3 closes the pane and remembers 200, while +3 or no delta snaps to 200.
    if (size >= view.defaultSize)
        return;
    if (!lastPanDelta || *lastPanDelta >= 0) {
        size = view.defaultSize;
    } else {
        rememberedSize = view.defaultSize;
        size = 0;
    }
    if (onChanged)
        onChanged();
}

void SplitLayoutController::panBy(double screenDelta)
{
    const bool reversed = position == PrimaryPosition::right || position == PrimaryPosition::bottom;
    // For a right or bottom primary pane, moving towards the origin enlarges it, so a screen step
    // of -10 adds 10 to size.
    const double delta = reversed ? -screenDelta : screenDelta;
    updatePosition(std::clamp(size + delta, 0.0, mainExtent()));
    lastPanDelta = delta;
}

void SplitLayoutController::onBuildLayout(const SplitLayoutConfig &view, double height, double width)
{
    onChanged = view.onChanged;
    position = view.position;
    defaultSize = view.defaultSize;
    areaWidth = width;
    areaHeight = height;
    // Needs position and both area values assigned above, as it picks width or height from them.
    const double extent = mainExtent();
    // Only the local value is capped; size keeps the larger number, so the pane can regain it when
    // the area grows.
    const double s = size != 0 ? std::min(size, extent) : 0;
    isClosed = s == 0;
    // Panes slide under the edge instead of shrinking below their minimum. For a left pane with
    // default 200 and s of 50, p is 200 and the rectangle starts at -150, leaving 50 visible.
    const double p = std::max(defaultSize, s);
    const double q = std::max(view.secondaryMinSize, extent - s);
    const double half = dividerBand / 2;
    const double w = width;
    const double h = height;
    switch (position) {
    case PrimaryPosition::left:
        primaryRect = QRectF(s - p, 0, p, h);
        secondaryRect = QRectF(s, 0, q, h);
        dividerRect = QRectF(s - half, 0, dividerBand, h);
        break;
    case PrimaryPosition::top:
        primaryRect = QRectF(0, s - p, w, p);
        secondaryRect = QRectF(0, s, w, q);
        dividerRect = QRectF(0, s - half, w, dividerBand);
        break;
    case PrimaryPosition::right: {
        const double e = w - s;
        primaryRect = QRectF(e, 0, p, h);
        secondaryRect = QRectF(e - q, 0, q, h);
        dividerRect = QRectF(e - half, 0, dividerBand, h);
        break;
    }
    case PrimaryPosition::bottom: {
        const double e = h - s;
        primaryRect = QRectF(0, e, w, p);
        secondaryRect = QRectF(0, e - q, w, q);
        dividerRect = QRectF(0, e - half, w, dividerBand);
        break;
    }
    }
    if (view.pane) {
        const QRectF whole(0, 0, w, h);
        // Spans -1000 to -200 on both axes, wholly outside the area, so the piece is moved out of
        // sight rather than hidden.
        const QRectF away(QPointF(-1000, -1000), QPointF(-200, -200));
        primaryRect = *view.pane == Pane::primary ? whole : away;
        secondaryRect = *view.pane == Pane::secondary ? whole : away;
        dividerRect = away;
    }
}

} // namespace ui_kit
