/*
 * Holds the split state that user actions change and the geometry a view reads back. Inputs and
 * size feed onBuildLayout, which writes the rectangles and isClosed, so those stay at their
 * previous values until the next layout.
 */
#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QRectF>

#include <functional>
#include <optional>

namespace ui_kit {

enum class PrimaryPosition { left, top, right, bottom };
enum class Pane { primary, secondary };

struct SplitLayoutConfig;

// The split state of one SplitLayout; outlives view rebuilds.
class SplitLayoutController : public MvcController
{
    Q_OBJECT

public:
    // Centred on the split, so it overlaps each pane by 4 when both are visible.
    static constexpr double dividerBand = 8;
    static constexpr double restoreSnap = 10;
    static constexpr int openCloseMs = 150;
    static constexpr int normalMs = 50;

    using MvcController::MvcController;

    double size = 0;
    double defaultSize = 0;
    // Written on closing, so openPrimary can bring back a size larger than the default.
    double rememberedSize = 0;
    bool isClosed = false;
    bool isPanning = false;
    bool animate = false;
    int animationTime = normalMs;
    // Empty until the first panBy. Positive means the primary pane was being enlarged, whichever
    // side it sits on.
    std::optional<double> lastPanDelta;
    double areaWidth = 0;
    double areaHeight = 0;
    PrimaryPosition position = PrimaryPosition::left;
    QRectF primaryRect;
    QRectF secondaryRect;
    QRectF dividerRect;
    std::function<void()> onChanged;

    bool isHorizontal() const;
    double mainExtent() const;

    void togglePrimary();
    void showPrimary();
    void openPrimary();
    void closePrimary();
    void closeSecondary();
    void restoreSize();
    void showTwoPane(const SplitLayoutConfig &view);
    void updatePosition(double value);
    void updatePanStatus(bool panning);
    void calcPanEndPosition(const SplitLayoutConfig &view);
    void onBuildLayout(const SplitLayoutConfig &view, double height, double width);

    // A drag step along the main axis, in screen direction (before the
    // right/bottom negation).
    void panBy(double screenDelta);

private:
    void changedAndNotify();
    void resetAnimationTimeAfterFrame();
};

} // namespace ui_kit
