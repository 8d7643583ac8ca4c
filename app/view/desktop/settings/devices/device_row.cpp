/*
 * Paints one device as a fixed-height, clickable row. The constructor takes its name from
 * device_labels, and setName can replace it later, updating the accessible name along with the
 * painted one. paintEvent lays the row out from left to right: state dot, icon tile, name, then
 * badges that share a running x position. The version, connection time and chevron hang from the
 * right edge instead.
 */
#include "app/view/desktop/settings/devices/device_row.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/devices/device_labels.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

#include <cmath>

namespace tavrio {

// _name is built from the member _device, since the parameter has been moved from by then. This
// relies on the header declaring _device before _name, because members initialise in declaration
// order.
DeviceRow::DeviceRow(agent::LanDeviceInfo device, bool local, QString connectedTime, QWidget *parent)
    : QAbstractButton(parent), _device(std::move(device)), _name(device_labels::displayName(_device)), _local(local),
      _connectedTime(std::move(connectedTime))
{
    setFixedHeight(60);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(_name);
}

void DeviceRow::setName(QString name)
{
    _name = std::move(name);
    setAccessibleName(_name);
    update();
}

QFont DeviceRow::nameFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

QString DeviceRow::shownName() const
{
    // Measured in fractions: a width rounded down to whole pixels cuts a name
    // that fits, "vm" into "v…".
    return QFontMetricsF(nameFont()).elidedText(_name, Qt::ElideRight, (width() - 1) / 2.0);
}

void DeviceRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &t = settings_paint::tokens();
    const bool online = device_labels::isOnline(_device);
    const QColor green = QColor::fromRgb(DesktopLayoutTokens::FileTypeColor::image);
    // The half-pixel inset puts a one-pixel border on pixel centres, which keeps it sharp under
    // antialiasing. At height 60 the box runs from 0.5 to 59.5 with its centre at 30.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    settings_paint::roundedBox(p, box, 10, _local ? t.primarySoft(0.08) : Qt::transparent,
                               _local ? settings_paint::alpha(t.primaryColor(), 0.24)
                                      : (hasFocus() ? t.primaryColor() : t.line(0.1)));
    p.setPen(Qt::NoPen);
    p.setBrush(online ? green : settings_paint::alpha(t.textColor(), 0.2));
    p.drawEllipse(QPointF(16, box.center().y()), 4, 4);
    const QRectF tile(30, box.center().y() - 18, 36, 36);
    settings_paint::roundedBox(p, tile, 9, online ? t.primarySoft(0.12) : t.line(0.06), Qt::transparent, 0);
    desktop_kit::drawGlyph(p, tile, device_labels::icon(_device), 20, online ? t.primaryColor() : t.faintColor());

    double x = tile.right() + 12;
    const QFont bold = nameFont();
    p.setFont(bold);
    p.setPen(t.textColor());
    const QString name = shownName();
    // Rounded up so that the rectangle is not a fraction narrower than the text it holds.
    const double nameWidth = std::ceil(QFontMetricsF(bold).horizontalAdvance(name));
    const QString info = device_labels::infoLine(_device);
    // With an info line the name takes y 10 to 30 and the details start at 32. Without one, the
    // 20-pixel name line is centred: 30 - 10 = 20.
    const double top = info.isEmpty() ? box.center().y() - 10 : 10;
    p.drawText(QRectF(x, top, nameWidth, 20), Qt::AlignVCenter, name);
    x += nameWidth + 8;
    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    // Draws one badge at x and moves x past it plus a 6-pixel gap, so a badge that is left out
    // leaves no hole. It also changes the painter's pen, which is why the later texts set their
    // own.
    const auto badge = [&](const QString &text, const QColor &colour) {
        const int w = QFontMetrics(small).horizontalAdvance(text) + 12;
        const QRectF r(x, top + 2, w, 16);
        settings_paint::roundedBox(p, r, 5, settings_paint::alpha(colour, 0.14), Qt::transparent, 0);
        p.setPen(colour);
        p.drawText(r, Qt::AlignCenter, text);
        x += w + 6;
    };
    if (_local)
        badge(QStringLiteral("本机"), t.primaryColor());
    if (_device.isHost)
        badge(QStringLiteral("Host"), t.violetColor());
    badge(online ? QStringLiteral("在线") : QStringLiteral("离线"),
          online ? green : settings_paint::alpha(t.textColor(), 0.4));
    if (!info.isEmpty()) {
        p.setPen(t.mutedColor());
        p.drawText(QRectF(tile.right() + 12, 32, box.width() / 2, 18), Qt::AlignVCenter,
                   QFontMetrics(small).elidedText(info, Qt::ElideRight, int(box.width() / 2)));
    }
    QStringList trailing;
    if (_device.appVersion)
        trailing << QStringLiteral("v") + *_device.appVersion;
    if (!_connectedTime.isEmpty())
        trailing << _connectedTime;
    p.setPen(t.faintColor());
    // Ends 40 pixels before the box's right edge, clear of the chevron's area, which starts 34
    // pixels before it.
    p.drawText(QRectF(box.width() - 240, 0, 200, box.height()), Qt::AlignVCenter | Qt::AlignRight,
               trailing.join(QStringLiteral("   ")));
    desktop_kit::drawGlyph(p, {box.width() - 34, 0, 24, box.height()}, QStringLiteral("chevron_right"), 18,
                           t.faintColor());
}

} // namespace tavrio
