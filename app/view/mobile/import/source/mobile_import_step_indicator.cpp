/*
 * Draws the row of step circles above the import wizard and fades it from one step to the next.
 * setCurrent() remembers the step being left and the one entered, then starts an animation running
 * from 0 to 1 whose ticks request repaints. paintEvent() works out the look of a circle under both
 * steps and blends the two colours by the animation's value. The look is derived from the step
 * numbers on every paint, so there is no per-circle state to keep in sync.
 */
#include "app/view/mobile/import/source/mobile_import_step_indicator.h"

#include "app/view/mobile/import/source/import_source_step.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

namespace {

constexpr int kDot = 26;
constexpr int kPadding = 8;

enum class Look { done, current, later };

// With current 2, indexes 0 and 1 are done, 2 is current and 3 onwards are later. Indexes count
// from 0, the drawn numbers from 1.
Look lookOf(int index, int current)
{
    if (index < current)
        return Look::done;
    return index == current ? Look::current : Look::later;
}

QColor fillOf(Look look, const MobileKitStyle &k)
{
    switch (look) {
    case Look::done: return k.green;
    case Look::current: return k.primary;
    case Look::later: break;
    }
    return MobileKitStyle::withOpacity(k.outlineVariant, 0.3);
}

// Linear blend: t 0 gives from, 1 gives to. Alpha is blended too because the later fill is
// translucent; going from 0.3 to 1.0 it is 0.65 at t 0.5.
QColor mix(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(
        from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

// The title is filled in last, so a percent sequence inside it is not taken for a placeholder.
QString accessibleText(int current)
{
    return QStringLiteral("步骤 %1/%2：%3")
        .arg(current + 1)
        .arg(mobile::kImportStepCount)
        .arg(mobile::importStepTexts(mobile::ImportSourceStep(current)).title);
}

} // namespace

MobileImportStepIndicator::MobileImportStepIndicator(int current, QWidget *parent)
    : QWidget(parent), _current(current), _previous(current), _fade(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    setAccessibleName(accessibleText(current));
    _fade->setDuration(180);
    _fade->setStartValue(0.0);
    _fade->setEndValue(1.0);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void MobileImportStepIndicator::setCurrent(int current)
{
    if (current == _current)
        return;
    // Must be taken before _current is overwritten, since the fade starts from the looks of the
    // step being left.
    _previous = _current;
    _current = current;
    setAccessibleName(accessibleText(current));
    _fade->stop();
    _fade->start();
}

QSize MobileImportStepIndicator::sizeHint() const
{
    return {340, kDot + 2 * kPadding};
}

void MobileImportStepIndicator::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int count = mobile::kImportStepCount;
    // When no fade is running t is 1, so the first paint shows the current step without blending.
    const double t = _fade->state() == QAbstractAnimation::Running ? _fade->currentValue().toDouble() : 1.0;
    // The space left after padding and circles is shared between the lines, so at least two steps
    // are needed. At width 340 with five steps: (340 - 16 - 130) / 4 = 48.5.
    const double gap = (width() - 2.0 * kPadding - count * kDot) / (count - 1);
    const double top = kPadding;
    const QColor neutralLine = MobileKitStyle::withOpacity(k.outlineVariant, 0.9);
    for (int i = 0; i < count; ++i) {
        const double left = kPadding + i * (kDot + gap);
        const Look look = lookOf(i, _current);
        // A line belongs to the circle on its left and turns green once that step is done; the
        // last circle has none.
        if (i + 1 < count) {
            const QColor line = mix(lookOf(i, _previous) == Look::done ? k.green : neutralLine,
                                    look == Look::done ? k.green : neutralLine, t);
            p.setPen(QPen(line, 2));
            p.drawLine(QPointF(left + kDot + 4, top + kDot / 2.0), QPointF(left + kDot + gap - 4, top + kDot / 2.0));
        }
        const QRectF dot(left, top, kDot, kDot);
        p.setBrush(mix(fillOf(lookOf(i, _previous), k), fillOf(look, k), t));
        p.setPen(look == Look::later ? QPen(neutralLine, 1.2) : Qt::NoPen);
        // The inset is half the 1.2 outline, which keeps the stroke inside the circle's square.
        p.drawEllipse(dot.adjusted(0.6, 0.6, -0.6, -0.6));
        if (look == Look::done) {
            MobileKitStyle::drawIcon(p, dot, QStringLiteral("check"), 16, Qt::white);
            continue;
        }
        p.setFont(MobileKitStyle::font(12, QFont::Bold));
        p.setPen(look == Look::current ? k.onPrimary : MobileKitStyle::withOpacity(k.onSurface, 0.55));
        p.drawText(dot, Qt::AlignCenter, QString::number(i + 1));
    }
}

} // namespace tavrio
