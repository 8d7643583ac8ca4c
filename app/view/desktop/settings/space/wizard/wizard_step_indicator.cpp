#include "app/view/desktop/settings/space/wizard/wizard_step_indicator.h"

#include "app/view/desktop/settings/space/wizard/wizard_glyph.h"

#include <QPainter>

namespace tavrio {

namespace {
constexpr int kDot = 28;
constexpr int kLabelGap = 6;
constexpr int kLabelHeight = 18;
} // namespace

WizardStepIndicator::WizardStepIndicator(int current, QWidget *parent)
    : QWidget(parent), _current(current), _style(SpaceWizardStyle::current())
{
    setAccessibleName(
        QStringLiteral("步骤 %1/%2：%3").arg(current + 1).arg(kLabels.size()).arg(kLabels.value(current)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize WizardStepIndicator::sizeHint() const
{
    return {420, kDot + kLabelGap + kLabelHeight};
}

void WizardStepIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int count = int(kLabels.size());
    const double slot = double(width()) / count;
    const auto centreX = [slot](int i) { return slot * i + slot / 2; };
    const double cy = kDot / 2.0;
    for (int i = 0; i + 1 < count; ++i) {
        p.setPen(QPen(i < _current ? _style.primary : _style.idleDot, 2));
        p.drawLine(QPointF(centreX(i) + kDot / 2.0 + 6, cy), QPointF(centreX(i + 1) - kDot / 2.0 - 6, cy));
    }
    for (int i = 0; i < count; ++i) {
        const QRectF dot(centreX(i) - kDot / 2.0, 0, kDot, kDot);
        const bool reached = i <= _current;
        p.setPen(Qt::NoPen);
        p.setBrush(reached ? _style.primary : _style.idleDot);
        p.drawEllipse(dot);
        if (i < _current) {
            WizardGlyph::paint(p, dot, QStringLiteral("check"), 16, _style.onPrimary);
        } else {
            QFont number = _style.bodyFont;
            number.setBold(true);
            p.setFont(number);
            p.setPen(i == _current ? _style.onPrimary : _style.text);
            p.drawText(dot, Qt::AlignCenter, QString::number(i + 1));
        }
        QFont label = _style.captionFont;
        label.setBold(i == _current);
        p.setFont(label);
        p.setPen(i == _current ? _style.text : _style.muted);
        p.drawText(QRectF(centreX(i) - slot / 2, kDot + kLabelGap, slot, kLabelHeight), Qt::AlignCenter, kLabels[i]);
    }
}

} // namespace tavrio
