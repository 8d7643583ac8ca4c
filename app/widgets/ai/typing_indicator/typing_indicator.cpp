/*
 * Paints three pulsing dots to the left of an animated status text. A looping animation from 0 to
 * 1 starts when the widget is shown and stops when it is hidden; each new value asks for a
 * repaint, and painting derives every dot's opacity from the current value. The text is a child
 * widget that the layout keeps clear of the dots.
 */
#include "app/widgets/ai/typing_indicator/typing_indicator.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/typing_indicator/animated_status_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tavrio {

namespace {

constexpr int kDot = 8;
constexpr int kDotGap = 4;
constexpr int kTextGap = 12;

} // namespace

TypingIndicator::TypingIndicator(QWidget *parent)
    : QWidget(parent), _animation(new QVariantAnimation(this)), _text(new AnimatedStatusText(kText, this))
{
    setAccessibleName(kText);
    const auto &tokens = DesktopLayoutTokens::current();
    _text->setTextFont(tokens.font(12));
    _text->setBaseColor(toQColor(AppTheme::current().scheme.onSurfaceVariant));
    auto *row = new QHBoxLayout(this);
    // The dots are painted, so the layout knows nothing of them. The left margin reserves 3 * 8 +
    // 2 * 4 + 12 = 44 pixels, the same sum that sizeHint() adds.
    row->setContentsMargins(3 * kDot + 2 * kDotGap + kTextGap, 0, 0, 0);
    row->addWidget(_text);
    row->addStretch(1);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(kPeriodMs);
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

TypingIndicator::~TypingIndicator() = default;

double TypingIndicator::dotOpacity(double t, int index)
{
    // Each dot lags the one before it by 0.2 of the cycle. At t = 0.5, dot 0 has s = 0.5 and
    // opacity 1, dot 1 has s = 0.3 and 0.72, dot 2 has s = 0.1 and 0.44. The clamp holds a dot at
    // 0.3 until its turn comes.
    const double s = std::clamp(t - 0.2 * index, 0.0, 1.0);
    const double d = std::abs(2 * s - 1);
    return (1 - d) * 0.7 + 0.3;
}

QSize TypingIndicator::sizeHint() const
{
    const QSize text = _text->sizeHint();
    return {3 * kDot + 2 * kDotGap + kTextGap + text.width(), std::max(kDot, text.height())};
}

void TypingIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = _animation->currentValue().isValid() ? _animation->currentValue().toDouble() : 0.0;
    const QColor primary = toQColor(AppTheme::current().scheme.primary);
    const double y = (height() - kDot) / 2.0;
    for (int i = 0; i < 3; ++i) {
        QColor colour = primary;
        colour.setAlphaF(float(dotOpacity(t, i)));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(i * (kDot + kDotGap), y, kDot, kDot));
    }
}

void TypingIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _animation->start();
}

void TypingIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The loop count of -1 never ends by itself, so a hidden indicator would go on asking for
    // repaints.
    _animation->stop();
}

} // namespace tavrio
