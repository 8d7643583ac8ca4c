/*
 * Keeps a text and its encoded matrix together, and draws the matrix either on screen or into an
 * image through one shared painting routine. The matrix is encoded only when the text changes, so
 * repaints just read it.
 */
#include "app/widgets/qr/qr_code_widget.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tavrio {

namespace {

constexpr int kQuietModules = 4;

} // namespace

QrCodeWidget::QrCodeWidget(int side, QWidget *parent)
    : QWidget(parent)
    , _side(side)
{
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("二维码"));
}

void QrCodeWidget::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    _code = QrCode::encode(text);
    setAccessibleDescription(text);
    update();
}

QImage QrCodeWidget::render(int side) const
{
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    paintCode(painter, QRectF(0, 0, side, side));
    return image;
}

void QrCodeWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCode(painter, QRectF(rect()));
}

void QrCodeWidget::paintCode(QPainter &painter, const QRectF &area) const
{
    // A QR code is read as black on white whatever the theme.
    painter.fillRect(area, Qt::white);
    // With no code the white square is still painted, so an image from render() never holds
    // uninitialised pixels.
    if (_code.isEmpty())
        return;
    const int modules = _code.size() + 2 * kQuietModules;
    // Whole pixels per module keep the edges sharp for a camera.
    const qreal unit = std::max<qreal>(1.0, std::floor(std::min(area.width(), area.height()) / modules));
    // Pixels left over by the rounding are split evenly between both sides. A 25-module code at
    // 150 px spans 33 modules with its margins: the unit is 4, 18 px remain, and the first dark
    // column can start at 9 + 16 = 25.
    const qreal offsetX = area.left() + (area.width() - unit * modules) / 2 + unit * kQuietModules;
    const qreal offsetY = area.top() + (area.height() - unit * modules) / 2 + unit * kQuietModules;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int y = 0; y < _code.size(); ++y)
        for (int x = 0; x < _code.size(); ++x)
            if (_code.isDark(x, y))
                painter.drawRect(QRectF(offsetX + x * unit, offsetY + y * unit, unit, unit));
}

} // namespace tavrio
