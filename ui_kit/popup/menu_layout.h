#pragma once

#include "ui_kit/popup/alignment.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace ui_kit {

// Inputs of one placement of an anchored menu, all in overlay coordinates.
struct MenuLayout
{
    QRectF anchorBounds;
    bool rightToLeft = false;
    Alignment alignment = Alignment::bottomStart();
    QPointF menuOffset;
    QList<QRectF> avoidAreas;
    // A menu whose anchor has a parent anchor (cascades sideways instead of clamping).
    bool nested = false;

    // Largest menu: the overlay less 8 on every side.
    static QSizeF maxMenuSize(const QSizeF &overlay);
    // The part of the overlay the menu may use: beside the avoid areas, nearest the anchor.
    QRectF usableArea(const QSizeF &overlay) const;
    // Top-left corner of a menu of `menu` size.
    QPointF position(const QSizeF &overlay, const QSizeF &menu) const;
};

// True when the menu's top edge is at or below the anchor's top edge.
bool menuOpensBelow(const QRectF &anchor, const QRectF &menu);

} // namespace ui_kit
