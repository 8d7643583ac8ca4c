#include "app/view/mobile/task/progress/duration_wheel.h"

#include "app/view/mobile/task/progress/progress_palette.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace tavrio {

DurationWheel::DurationWheel(int range, const QString &name, QWidget *parent) : QWidget(parent), _range(range)
{
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(170);
    setCursor(Qt::SizeVerCursor);
}

void DurationWheel::setValue(int value)
{
    const int folded = ((value % _range) + _range) % _range;
    if (folded == _value)
        return;
    _value = folded;
    setAccessibleDescription(QString::number(_value));
    update();
    Q_EMIT valueChanged(_value);
}

void DurationWheel::step(int rows)
{
    setValue(_value + rows);
}

void DurationWheel::paintEvent(QPaintEvent *)
{
    const ProgressPalette palette = ProgressPalette::of();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double middle = height() / 2.0;
    if (hasFocus()) {
        p.setPen(QPen(palette.accent, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, middle - kRowHeight / 2.0, width() - 4, kRowHeight), 8, 8);
    }
    const int shown = height() / kRowHeight / 2 + 1;
    for (int row = -shown; row <= shown; ++row) {
        const double y = middle + row * kRowHeight + _dragOffset;
        const double distance = std::abs(y - middle) / kRowHeight;
        if (distance > shown)
            continue;
        const int value = (((_value + row) % _range) + _range) % _range;
        const bool centre = distance < 0.5;
        QFont font = MobileKitStyle::font(centre ? 24 : 18, centre ? QFont::Bold : QFont::Normal);
        p.setFont(font);
        QColor colour = centre ? palette.text : palette.muted;
        colour.setAlphaF(float(qMax(0.15, 1.0 - distance * 0.32)));
        p.setPen(colour);
        p.drawText(QRectF(0, y - kRowHeight / 2.0, width(), kRowHeight), Qt::AlignCenter,
                   QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')));
    }
}

void DurationWheel::wheelEvent(QWheelEvent *event)
{
    _wheelRemainder += event->angleDelta().y();
    const int rows = _wheelRemainder / 120;
    _wheelRemainder %= 120;
    if (rows != 0)
        step(-rows);
    event->accept();
}

void DurationWheel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Down:
        step(1);
        break;
    case Qt::Key_PageUp:
        step(-10);
        break;
    case Qt::Key_PageDown:
        step(10);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DurationWheel::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    _dragging = true;
    _pressY = int(event->position().y());
    _dragOffset = 0;
}

void DurationWheel::mouseMoveEvent(QMouseEvent *event)
{
    if (!_dragging)
        return;
    int offset = int(event->position().y()) - _pressY;
    // Whole rows dragged past the middle become the value; the rest stays as offset.
    const int rows = offset / kRowHeight;
    if (rows != 0) {
        step(-rows);
        _pressY += rows * kRowHeight;
        offset -= rows * kRowHeight;
    }
    _dragOffset = offset;
    update();
}

void DurationWheel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_dragging)
        return;
    _dragging = false;
    const int offset = int(event->position().y()) - _pressY;
    // A tap above or below the middle row steps to that row; a drag settles on the nearest.
    if (std::abs(offset) < 4) {
        const double fromMiddle = event->position().y() - height() / 2.0;
        step(int(std::lround(fromMiddle / kRowHeight)));
    } else {
        step(-int(std::lround(double(offset) / kRowHeight)));
    }
    _dragOffset = 0;
    update();
}

} // namespace tavrio
