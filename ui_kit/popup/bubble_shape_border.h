#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;

namespace ui_kit {

struct BorderSide
{
    QColor color;
    double width = 1;
    friend bool operator==(const BorderSide &, const BorderSide &) = default;
};

struct CornerRadii
{
    QSizeF topLeft, topRight, bottomRight, bottomLeft;
    static CornerRadii all(double r) { return {{r, r}, {r, r}, {r, r}, {r, r}}; }
    friend bool operator==(const CornerRadii &, const CornerRadii &) = default;
};

enum class ArrowDirection { up, right, down, left };

// Arrow geometry along and across the body edge.
struct BubbleBorderArrowProperties
{
    double halfWidth = 0;
    double baseAlong = 0;
    double baseAcross = 0;
    double tipAlong = 0;
    double tipAcross = 0;
};

// Outline of a speech bubble: rounded body with a rounded arrow out of one side.
struct BubbleShapeBorder
{
    std::optional<BorderSide> side;
    CornerRadii borderRadius = CornerRadii::all(4);
    ArrowDirection arrowDirection = ArrowDirection::up;
    double arrowHeight = 12;
    double arrowWidth = 18;
    double arrowRadius = 3;
    std::optional<double> arrowOffset;
    std::optional<double> arrowOffsetFromEnd;

    BubbleBorderArrowProperties arrowProperties() const;
    // Outer and inner path alike.
    QPainterPath path(const QRectF &rect) const;
    // The rectangle left for content: the rect less the arrow's height on its side.
    QRectF body(const QRectF &rect) const;
    void paint(QPainter &painter, const QRectF &rect) const;
    BubbleShapeBorder scaled(double t) const;
    BubbleShapeBorder copyWith(std::optional<BorderSide> newSide) const;

    // Both offsets take part: borders that place their arrow differently are not equal.
    friend bool operator==(const BubbleShapeBorder &, const BubbleShapeBorder &) = default;
};

} // namespace ui_kit
