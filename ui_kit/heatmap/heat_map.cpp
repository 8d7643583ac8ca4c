#include "ui_kit/heatmap/heat_map.h"

#include "ui_kit/heatmap/date_util.h"
#include "ui_kit/heatmap/heat_map_page.h"

#include "base/clock.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace ui_kit {

HeatMap::HeatMap(HeatMapConfig config, const HeatMapStyle &style, QWidget *parent) : QScrollArea(parent), _style(style)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The wheel and the trackpad scroll the weeks; a bar under the grid only eats
    // room in the narrow panes that show it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (_page)
            _page->setVisibleLeft(value);
    });
    setWidgetResizable(false);
    rebuild(std::move(config));
}

void HeatMap::rebuild(HeatMapConfig config)
{
    const QDateTime now = base::Clock::current().nowLocal();
    _page = new HeatMapPage(DateUtil::oneYearBefore(now), now, std::move(config), _style);
    setWidget(_page);
    setFixedHeight(_page->height());
    fitTrailingSpace();
    scrollToLatest();
}

void HeatMap::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    scrollToLatest();
}

void HeatMap::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitTrailingSpace();
    scrollToLatest();
}

void HeatMap::fitTrailingSpace()
{
    // Scrolled to the end, the first week right of the weekday names, which
    // stay at the view's left edge, is a whole one.
    const int weeks = int(_page->columns().size()) * HeatMapPage::cellSpan;
    const int view = viewport()->width();
    if (_page->weekTextWidth() + weeks <= view) {
        _page->setTrailingSpace(0);
        return;
    }
    const int over = _page->weekTextWidth() + weeks - view;
    const int rest = ((over % HeatMapPage::cellSpan) + HeatMapPage::cellSpan) % HeatMapPage::cellSpan;
    _page->setTrailingSpace(rest == 0 ? 0 : HeatMapPage::cellSpan - rest);
}

void HeatMap::wheelEvent(QWheelEvent *event)
{
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    int delta = 0;
    if (!pixels.isNull())
        delta = pixels.x() != 0 ? pixels.x() : pixels.y();
    else
        delta = (angle.x() != 0 ? angle.x() : angle.y()) * 3 * HeatMapPage::cellSpan / 120;
    auto *bar = horizontalScrollBar();
    const int before = bar->value();
    bar->setValue(before - delta);
    // At either end the wheel goes on to the page around the map.
    if (bar->value() == before)
        event->ignore();
    else
        event->accept();
}

void HeatMap::scrollToLatest()
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
    // A rebuilt page hears no change when the value stays the same.
    _page->setVisibleLeft(horizontalScrollBar()->value());
}

} // namespace ui_kit
