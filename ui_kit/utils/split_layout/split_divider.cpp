/*
 * Translates mouse input on the band into controller calls and paints the band from controller
 * state. A press is remembered, the first move starts a pan and each move feeds panBy(); the
 * release either ends the pan or, without movement, counts as a click on the open handle. The
 * split position itself stays in the controller.
 */
#include "ui_kit/utils/split_layout/split_divider.h"

#include "ui_kit/utils/split_layout/split_layout.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui_kit {

SplitDivider::SplitDivider(SplitLayout *layout, const SplitLayoutStyle &style)
    : QWidget(layout), _layout(layout), _style(style)
{
    setAttribute(Qt::WA_Hover);
}

// One pane fills the area when size is 0 or reaches the main extent: with 800 px, 0 and 800
// qualify, 799 does not.
bool SplitDivider::showsOpenHandle() const
{
    const auto *c = _layout->controller();
    return c->size == 0 || c->size >= c->mainExtent();
}

void SplitDivider::paintEvent(QPaintEvent *)
{
    const auto *c = _layout->controller();
    setCursor(c->isHorizontal() ? Qt::SplitHCursor : Qt::SplitVCursor);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF band = rect();
    if (showsOpenHandle()) {
        if (_hovered)
            p.fillRect(band, _style.handleHover);
        return;
    }
    // In a band 8 px wide the centre is 4, so the 2 px line of a running pan covers 3 to 5.
    const double thickness = c->isPanning ? 2.0 : 0.6;
    // The configured colour replaces the idle line, not the active one.
    QColor colour = c->isPanning ? _style.activeLine
                                 : _layout->config().dividerColor.value_or(_style.line);
    QRectF line = c->isHorizontal()
        ? QRectF(band.center().x() - thickness / 2, 0, thickness, band.height())
        : QRectF(0, band.center().y() - thickness / 2, band.width(), thickness);
    p.fillRect(line, colour);
}

void SplitDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    _pressed = true;
    _moved = false;
    // Global coordinates, because the divider moves under the pointer and local ones would shift
    // with it.
    _lastPos = event->globalPosition();
    event->accept();
}

void SplitDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!_pressed)
        return QWidget::mouseMoveEvent(event);
    auto *c = _layout->controller();
    // Waiting for the first move keeps a plain click from starting a pan.
    if (!_moved) {
        _moved = true;
        c->updatePanStatus(true);
    }
    const QPointF pos = event->globalPosition();
    const double delta = c->isHorizontal() ? pos.x() - _lastPos.x() : pos.y() - _lastPos.y();
    _lastPos = pos;
    c->panBy(delta);
}

void SplitDivider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_pressed)
        return QWidget::mouseReleaseEvent(event);
    _pressed = false;
    auto *c = _layout->controller();
    if (_moved) {
        c->updatePanStatus(false);
        c->calcPanEndPosition(_layout->config());
        // The end position changes the size without a notification.
        _layout->relayout();
    } else if (showsOpenHandle()) {
        c->showTwoPane(_layout->config());
    }
}

void SplitDivider::enterEvent(QEnterEvent *)
{
    _hovered = true;
    update();
}

void SplitDivider::leaveEvent(QEvent *)
{
    _hovered = false;
    update();
}

} // namespace ui_kit
