#pragma once

#include "mindmap/data/line_path.h"
#include "mindmap/utils/text_measurer.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace mindmap {

class MindNode;

struct DepthMetrics
{
    double fontSize;
    double horizontalPadding;
    double verticalPadding;
};

// Base of node styles: measures node boxes and places the tool bar; the
// colours come from the concrete style.
class MindStyle
{
public:
    MindStyle(double lineWidth, QColor primaryColor) : lineWidth(lineWidth), primaryColor(primaryColor) {}
    virtual ~MindStyle() = default;

    const double lineWidth;
    const QColor primaryColor;

    static DepthMetrics metricsForDepth(int depth);
    // Between a node's picture and the line of its text under it.
    static constexpr double imageCaptionGap = 4;

    // The unscaled box; writes it to the record's size cache.
    QSizeF getNodeSize(MindNode &node, const TextStyle &textStyle) const;
    QSizeF getTextSize(const MindNode &node, const TextStyle &textStyle) const;
    QSizeF getWithBorderSize(const MindNode &node, QSizeF inner) const;

    // Where the tool bar of a tapped node goes (142 wide slot at its right end).
    std::optional<QRectF> toolBarRect(const MindNode &node, const QRectF &box) const;

    virtual QColor getFontColor(const MindNode &node) const = 0;
    virtual QColor getBackgroundColor(const MindNode &node) const = 0;
    virtual QColor getPathColor(const MindNode &node) const = 0;
    virtual std::optional<QColor> getCursorColor(const MindNode &node) const = 0;
    virtual QColor getIconButtonColor(const MindNode &node) const = 0;
    virtual QColor getExpandButtonColor(const MindNode &node) const = 0;
    virtual std::optional<LinePath> buildParentPath(const MindNode &node, QPointF viewOffset, double scale) const = 0;
};

} // namespace mindmap
