#include "ui_kit/heatmap/heat_map.h"

#include "ui_kit/heatmap/date_util.h"
#include "ui_kit/heatmap/heat_map_page.h"

#include "base/clock.h"

#include <QScrollBar>

namespace ui_kit {

HeatMap::HeatMap(HeatMapConfig config, const HeatMapStyle &style, QWidget *parent)
    : QScrollArea(parent), _style(style)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    rebuild(std::move(config));
}

void HeatMap::rebuild(HeatMapConfig config)
{
    const QDateTime now = base::Clock::current().nowLocal();
    _page = new HeatMapPage(DateUtil::oneYearBefore(now), now, std::move(config), _style);
    setWidget(_page);
    setFixedHeight(_page->height() + horizontalScrollBar()->sizeHint().height());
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
    scrollToLatest();
}

void HeatMap::scrollToLatest()
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
}

} // namespace ui_kit
