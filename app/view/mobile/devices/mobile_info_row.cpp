#include "app/view/mobile/devices/mobile_info_row.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {
constexpr int kIcon = 18;
constexpr int kHeight = 40;
} // namespace

MobileInfoRow::MobileInfoRow(Entry entry, QWidget *parent) : QWidget(parent), _entry(std::move(entry))
{
    setAccessibleName(_entry.label + QStringLiteral(": ") + _entry.value);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MobileInfoRow::sizeHint() const
{
    return {320, kHeight};
}

QSize MobileInfoRow::minimumSizeHint() const
{
    return {120, kHeight};
}

void MobileInfoRow::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    MobileKitStyle::drawIcon(p, QRectF(0, (height() - kIcon) / 2.0, kIcon, kIcon), _entry.icon, kIcon,
                             k.onSurfaceVariant);
    const QFont label = MobileKitStyle::font(14);
    const QFontMetrics labelMetrics(label);
    p.setFont(label);
    p.setPen(k.onSurfaceVariant);
    const int labelX = kIcon + 10;
    const int labelWidth = labelMetrics.horizontalAdvance(_entry.label);
    p.drawText(QRect(labelX, 0, labelWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, _entry.label);
    const QFont value = MobileKitStyle::font(14, QFont::Medium);
    const QFontMetrics valueMetrics(value);
    const int valueX = labelX + labelWidth + 16;
    const int room = qMax(0, width() - valueX);
    p.setFont(value);
    p.setPen(k.onSurface);
    p.drawText(QRect(valueX, 0, room, height()), Qt::AlignVCenter | Qt::AlignRight,
               valueMetrics.elidedText(_entry.value, Qt::ElideRight, room));
}

} // namespace tavrio
