/*
 * Lets the user choose a square part of a picture. The selection is kept in picture pixels, so
 * resizing the widget doesn't change what is cropped. Dragging, wheel and keys all end in
 * setSelection(), which enforces the limits and repaints. scale() links the two coordinate
 * systems: painting multiplies by it, dragging divides.
 */
#include "app/view/desktop/user/avatar_crop_view.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

namespace tavrio {

AvatarCropView::AvatarCropView(QImage image, QWidget *parent) : QWidget(parent), _image(std::move(image))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("裁剪区域"));
    setCursor(Qt::OpenHandCursor);
    const int side = qMin(_image.width(), _image.height());
    // Starts with the largest centred square: a 600 by 400 picture gives side 400 at (100, 0).
    setSelection(QRect((_image.width() - side) / 2, (_image.height() - side) / 2, side, side));
}

void AvatarCropView::setSelection(const QRect &selection)
{
    // The side is settled first because the range for x and y depends on it. In a 600 by 400
    // picture, a request of 300 by 500 at (500, -20) becomes side 300 at (300, 0). The lower bound
    // is 1, or 0 for a null picture, so it can't exceed `limit`.
    const int limit = qMin(_image.width(), _image.height());
    const int side = qBound(qMin(1, limit), qMin(selection.width(), selection.height()), limit);
    const int x = qBound(0, selection.x(), _image.width() - side);
    const int y = qBound(0, selection.y(), _image.height() - side);
    _selection = QRect(x, y, side, side);
    update();
}

double AvatarCropView::scale() const
{
    // A null picture has zero width and height, which must not become divisors.
    if (_image.isNull())
        return 1;
    // The smaller ratio shows the whole picture: 600 by 400 in a 300 by 300 view gives min(0.5,
    // 0.75) = 0.5, drawn 300 by 200.
    return qMin(double(width()) / _image.width(), double(height()) / _image.height());
}

QRectF AvatarCropView::shownRect() const
{
    const double s = scale();
    QRectF shown(0, 0, _image.width() * s, _image.height() * s);
    shown.moveCenter(QRectF(rect()).center());
    return shown;
}

void AvatarCropView::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shown = shownRect();
    p.drawImage(shown, _image);
    const double s = scale();
    const QRectF square(shown.topLeft() + QPointF(_selection.x() * s, _selection.y() * s),
                        QSizeF(_selection.width() * s, _selection.height() * s));
    QPainterPath outside;
    outside.addRect(shown);
    QPainterPath circle;
    circle.addEllipse(square);
    // Only the circle stays undimmed, as a round avatar would show it, yet cropped() returns the
    // full square with its corners.
    p.fillPath(outside.subtracted(circle), QColor(0, 0, 0, 120));
    p.setPen(QPen(hasFocus() ? tokens.primaryColor() : QColor(255, 255, 255, 220), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(square);
}

void AvatarCropView::mousePressEvent(QMouseEvent *event)
{
    _dragFrom = event->position();
    _dragStart = _selection;
    setFocus(Qt::MouseFocusReason);
}

void AvatarCropView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Measured from the press and not from the last move, so rounding to whole pixels doesn't add
    // up over a drag.
    const QPointF moved = (event->position() - _dragFrom) / scale();
    setSelection(_dragStart.translated(moved.toPoint()));
}

void AvatarCropView::resizeBy(int delta)
{
    // Sizes about the centre; setSelection() brings back a side below 1 or beyond the shorter edge
    // and shifts the square inward at a border.
    const QPoint centre = _selection.center();
    const int side = _selection.width() + delta;
    setSelection(QRect(centre.x() - side / 2, centre.y() - side / 2, side, side));
}

void AvatarCropView::wheelEvent(QWheelEvent *event)
{
    // A twentieth of the shorter edge: 400 gives 20, while 15 gives 0 by integer division and is
    // raised to 1.
    const int step = qMax(1, qMin(_image.width(), _image.height()) / 20);
    resizeBy(event->angleDelta().y() > 0 ? step : -step);
}

void AvatarCropView::keyPressEvent(QKeyEvent *event)
{
    // Half the wheel's step for moving, doubled again for sizing: with a shorter edge of 400,
    // arrows move by 10 and +/- resize by 20.
    const int step = qMax(1, qMin(_image.width(), _image.height()) / 40);
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: resizeBy(step * 2); return;
    case Qt::Key_Minus: resizeBy(-step * 2); return;
    case Qt::Key_Left: setSelection(_selection.translated(-step, 0)); return;
    case Qt::Key_Right: setSelection(_selection.translated(step, 0)); return;
    case Qt::Key_Up: setSelection(_selection.translated(0, -step)); return;
    case Qt::Key_Down: setSelection(_selection.translated(0, step)); return;
    default: QWidget::keyPressEvent(event);
    }
}

} // namespace tavrio
