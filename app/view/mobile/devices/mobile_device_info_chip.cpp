#include "app/view/mobile/devices/mobile_device_info_chip.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {

constexpr int kIcon = 14;

class Divider final : public QWidget
{
public:
    Divider() { setFixedSize(1, 14); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), MobileKitStyle::current().outlineVariant);
    }
};

QString prefix(const QString &label)
{
    return label + QStringLiteral(": ");
}

} // namespace

MobileDeviceInfoChip::MobileDeviceInfoChip(const QString &icon, const QString &label, const QString &value,
                                           QWidget *parent)
    : QWidget(parent), _icon(icon), _label(label), _value(value)
{
    setAccessibleName(prefix(label) + value);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QWidget *MobileDeviceInfoChip::divider()
{
    return new Divider;
}

QSize MobileDeviceInfoChip::sizeHint() const
{
    const QFontMetrics metrics(MobileKitStyle::font(12));
    // A few pixels over the advances: fractional widths would elide a value that fits.
    return {kIcon + 4 + metrics.horizontalAdvance(prefix(_label)) + metrics.horizontalAdvance(_value) + 4,
            qMax(kIcon, metrics.height())};
}

QSize MobileDeviceInfoChip::minimumSizeHint() const
{
    const QFontMetrics metrics(MobileKitStyle::font(12));
    return {kIcon + 4 + metrics.horizontalAdvance(prefix(_label)) + metrics.horizontalAdvance(QStringLiteral("…")) * 2,
            qMax(kIcon, metrics.height())};
}

void MobileDeviceInfoChip::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor faint = MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.8);
    MobileKitStyle::drawIcon(p, QRectF(0, (height() - kIcon) / 2.0, kIcon, kIcon), _icon, kIcon, faint);
    const QFont font = MobileKitStyle::font(12);
    const QFontMetrics metrics(font);
    p.setFont(font);
    int x = kIcon + 4;
    const QString head = prefix(_label);
    p.setPen(faint);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, head);
    x += metrics.horizontalAdvance(head);
    p.setPen(k.onSurface);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft,
               metrics.elidedText(_value, Qt::ElideRight, qMax(0, width() - x)));
}

} // namespace tavrio
