#include "app/view/mobile/space/create/mobile_wizard_step_indicator.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {
constexpr int kDot = 28;
constexpr int kConnector = 18;
constexpr int kPadding = 12;
} // namespace

MobileWizardStepIndicator::MobileWizardStepIndicator(int current, QWidget *parent) : QWidget(parent), _current(current)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    setAccessibleName(QStringLiteral("步骤 %1/4：%2").arg(current + 1).arg(kLabels.value(current)));
}

void MobileWizardStepIndicator::setCurrent(int current)
{
    _current = current;
    setAccessibleName(QStringLiteral("步骤 %1/4：%2").arg(current + 1).arg(kLabels.value(current)));
    update();
}

QSize MobileWizardStepIndicator::sizeHint() const
{
    return {360, kPadding * 2 + kDot + 6 + QFontMetrics(MobileKitStyle::font(12)).height()};
}

void MobileWizardStepIndicator::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int count = int(kLabels.size());
    const double slot = (width() - 2.0 * kPadding - (count - 1) * kConnector) / count;
    const double dotTop = kPadding;
    const QFont number = MobileKitStyle::font(13, QFont::Bold);
    for (int i = 0; i < count; ++i) {
        const double left = kPadding + i * (slot + kConnector);
        const bool active = _current >= i;
        const QRectF dot(left + (slot - kDot) / 2, dotTop, kDot, kDot);
        if (active) {
            p.setPen(Qt::NoPen);
            p.setBrush(k.primary);
        } else {
            p.setPen(QPen(MobileKitStyle::withOpacity(k.outlineVariant, 0.9), 1.5));
            p.setBrush(MobileKitStyle::withOpacity(k.outlineVariant, 0.25));
        }
        p.drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
        p.setFont(number);
        p.setPen(active ? QColor(Qt::white) : MobileKitStyle::withOpacity(k.onSurface, 0.45));
        p.drawText(dot, Qt::AlignCenter, QString::number(i + 1));

        const QFont labelFont = MobileKitStyle::font(12, active ? QFont::Bold : QFont::Normal);
        p.setFont(labelFont);
        p.setPen(active ? k.primary : MobileKitStyle::withOpacity(k.onSurface, 0.45));
        const QRectF label(left - kConnector / 2.0 + 2, dot.bottom() + 6, slot + kConnector - 4,
                           QFontMetrics(labelFont).height());
        p.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                   QFontMetrics(labelFont).elidedText(kLabels.at(i), Qt::ElideRight, int(label.width())));

        if (i + 1 < count) {
            const double y = dot.center().y();
            const double from = left + slot - (slot - kDot) / 2 + 4;
            const double to = left + slot + kConnector + (slot - kDot) / 2 - 4;
            p.setPen(QPen(_current > i ? k.primary : MobileKitStyle::withOpacity(k.outlineVariant, 0.9), 2,
                          Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(from, y), QPointF(to, y));
        }
    }
}

} // namespace tavrio
