#pragma once

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

namespace tavrio::test {

// Collects the region of every paint event its widget gets while installed.
struct PaintedArea final : QObject
{
    QRegion region;
    explicit PaintedArea(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// What the window shows of `widget`: its part of the raster backing store,
// null when the platform keeps none.
inline QImage shownPixels(const QWidget &widget)
{
    const auto *store = dynamic_cast<QImage *>(widget.backingStore()->paintDevice());
    return store ? store->copy(QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size())) : QImage();
}

} // namespace tavrio::test
