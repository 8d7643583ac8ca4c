#include "app/view/desktop/settings/blocks/settings_scroll_area.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace tavrio {

using namespace settings_paint;

SettingsScrollBar::SettingsScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize SettingsScrollBar::sizeHint() const
{
    return orientation() == Qt::Vertical ? QSize(kThickness, 40) : QSize(40, kThickness);
}

void SettingsScrollBar::paintEvent(QPaintEvent *)
{
    if (maximum() <= minimum())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool vertical = orientation() == Qt::Vertical;
    const double length = vertical ? height() : width();
    const double span = maximum() - minimum() + pageStep();
    const double thumb = std::max(24.0, length * pageStep() / span);
    const double start = (length - thumb) * (value() - minimum()) / double(maximum() - minimum());
    const QRectF box = vertical ? QRectF(2, start, width() - 4, thumb) : QRectF(start, 2, thumb, height() - 4);
    p.setPen(Qt::NoPen);
    p.setBrush(tokens().neutralLineColor(isSliderDown() || underMouse() ? 0.32 : 0.18));
    const double radius = (vertical ? box.width() : box.height()) / 2;
    p.drawRoundedRect(box, radius, radius);
}

QScrollArea *settingsScrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBar(new SettingsScrollBar(Qt::Vertical, scroll));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    return scroll;
}

void setScrollContent(QScrollArea *scroll, QWidget *content)
{
    // The scroll area makes its widget paint its background; ours paints none.
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
}

} // namespace tavrio
