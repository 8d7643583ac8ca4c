/*
 * Draws a chevron glyph rotated by angle(), which follows the running animation or else the open
 * flag.
 */
#include "app/widgets/ai/work_popups/rotating_chevron.h"

#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QPainter>

namespace tavrio {

RotatingChevron::RotatingChevron(int size, QColor colour, bool open, QWidget *parent)
    : QWidget(parent), _size(size), _colour(std::move(colour)), _open(open)
{
    setFixedSize(size, size);
    // Clicks fall through to the widget beneath, so the chevron never takes a tap meant for its
    // row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _turn.setDuration(kDurationMs);
    _turn.setStartValue(0.0);
    _turn.setEndValue(90.0);
    _turn.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void RotatingChevron::setOpen(bool open)
{
    if (open == _open)
        return;
    _open = open;
    // Read before the animation is stopped and given new values. A chevron closed while at 30
    // degrees turns back from 30 instead of jumping to 90.
    const double from = _turn.state() == QAbstractAnimation::Running ? _turn.currentValue().toDouble()
                                                                     : (open ? 0.0 : 90.0);
    _turn.stop();
    _turn.setStartValue(from);
    _turn.setEndValue(open ? 90.0 : 0.0);
    // A hidden chevron skips the animation; angle() then gives the final value straight from
    // _open.
    if (isVisible())
        _turn.start();
    update();
}

double RotatingChevron::angle() const
{
    if (_turn.state() == QAbstractAnimation::Running)
        return _turn.currentValue().toDouble();
    return _open ? 90.0 : 0.0;
}

void RotatingChevron::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the centre and back, so that the glyph turns in place and not around the
    // top left corner.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(angle());
    p.translate(-width() / 2.0, -height() / 2.0);
    p.setPen(_colour);
    p.setFont(materialIconFont(_size));
    p.drawText(rect(), Qt::AlignCenter, materialGlyph(QStringLiteral("chevron_right")));
}

} // namespace tavrio
