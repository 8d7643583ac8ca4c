#include "app/view/mobile/devices/mobile_device_status_line.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

MobileDeviceStatusLine::MobileDeviceStatusLine(bool online, bool green, QWidget *parent)
    : QWidget(parent), _online(online), _green(green)
{
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString MobileDeviceStatusLine::text() const
{
    return _online ? QStringLiteral("在线") : QStringLiteral("离线");
}

QSize MobileDeviceStatusLine::sizeHint() const
{
    const QFontMetrics metrics(MobileKitStyle::font(12));
    return {14 + metrics.horizontalAdvance(text()), metrics.height()};
}

void MobileDeviceStatusLine::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor dot = _online ? (_green ? k.green : k.primary) : MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(QRectF(0, height() / 2.0 - 4, 8, 8));
    p.setFont(MobileKitStyle::font(12));
    p.setPen(_online ? k.onSurface : k.onSurfaceVariant);
    p.drawText(QRect(14, 0, width() - 14, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace tavrio
