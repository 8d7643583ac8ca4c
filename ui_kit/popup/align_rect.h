#pragma once

#include "ui_kit/popup/alignment.h"

#include <QPointF>
#include <QMargins>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace ui_kit {

enum class VerticalAlignment { top, bottom };

// Top-left corner of a `size` box placed against `anchor` at `alignment`.
// Start/end alignments and the centre put the corner on the anchor's centre.
QPointF alignRect(const Alignment &alignment, const QRectF &anchor, const QSizeF &size,
                  std::optional<VerticalAlignment> vertical = std::nullopt);

// How one child of a popup stack is placed (the positioned-child fields plus the anchor).
struct PopupPosition
{
    std::optional<double> left, top, right, bottom, width, height;
    std::optional<QRectF> anchorRect;
    std::optional<Alignment> alignment;
    std::optional<Alignment> fallbackAlignment;
    bool keepInside = false;
    std::optional<VerticalAlignment> verticalAlignment;
    // A band around the child that placement leaves out, a shadow: `width` and
    // `height` and the anchor alignment are the inner box's, the child is that
    // much larger, and only the keep-inside clamp counts the band.
    QMargins insets;
};

// The child's size from its fixed fields, else its preferred size, within the stack.
QSizeF popupChildSize(const PopupPosition &position, const QSizeF &preferred, const QSizeF &stack);
// Where an ordinary stack puts the child (top-start for non-positioned children).
QPointF popupStackOffset(const PopupPosition &position, const QSizeF &child, const QSizeF &stack,
                         bool rightToLeft);
// The final offset after the anchor placement, fallback scoring and keep-inside clamp.
QPointF placePopupChild(const PopupPosition &position, const QPointF &stackOffset,
                        const QSizeF &child, const QSizeF &stack);

} // namespace ui_kit
