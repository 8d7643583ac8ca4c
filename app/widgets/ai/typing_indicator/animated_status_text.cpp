/*
 * Draws one elided line of text with a moving gradient as its pen. A looping animation runs from
 * show to hide, and each new value requests a repaint. The paint turns that value into a gradient
 * position and picks the colours, falling back to the current theme for any colour not set.
 */
#include "app/widgets/ai/typing_indicator/animated_status_text.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

namespace {

// Mixes linearly per channel and takes the opacity from bottom alone; at alpha 0.82 a channel of 1
// over 0 becomes 0.82.
QColor blendOver(const QColor &top, const QColor &bottom, double alpha)
{
    return QColor::fromRgbF(float(top.redF() * alpha + bottom.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + bottom.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + bottom.blueF() * (1 - alpha)), bottom.alphaF());
}

} // namespace

AnimatedStatusText::AnimatedStatusText(QString text, QWidget *parent)
    : QWidget(parent), _text(std::move(text)), _animation(new QVariantAnimation(this))
{
    // Reads the member, since the text parameter has already been moved from.
    setAccessibleName(_text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(kPeriodMs);
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

AnimatedStatusText::~AnimatedStatusText() = default;

void AnimatedStatusText::setText(const QString &text)
{
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void AnimatedStatusText::setTextFont(const QFont &font)
{
    setFont(font);
    updateGeometry();
}

void AnimatedStatusText::setBaseColor(const QColor &color)
{
    _base = color;
    update();
}

void AnimatedStatusText::setHighlightColor(const QColor &color)
{
    _highlight = color;
    update();
}

bool AnimatedStatusText::isSweeping() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

double AnimatedStatusText::sweepCentre(double progress)
{
    // Runs from -1.35 through 0 at half time to 1.35. The tinted stretch reaches about 0.32 to
    // each side of the centre, so at both ends it lies just outside the width and the jump back to
    // the start of the loop doesn't show.
    return progress * 2.7 - 1.35;
}

QSize AnimatedStatusText::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(_text) + 2, metrics.height()};
}

QSize AnimatedStatusText::minimumSizeHint() const
{
    // Lets a layout squeeze the widget to about three characters; paintEvent then elides the text.
    return {QFontMetrics(font()).averageCharWidth() * 3, QFontMetrics(font()).height()};
}

void AnimatedStatusText::showEvent(QShowEvent *event)
{
    _animation->start();
    QWidget::showEvent(event);
}

void AnimatedStatusText::hideEvent(QHideEvent *event)
{
    _animation->stop();
    QWidget::hideEvent(event);
}

void AnimatedStatusText::paintEvent(QPaintEvent *)
{
    const auto &scheme = AppTheme::current().scheme;
    const QColor base = _base.isValid() ? _base : toQColor(scheme.onSurfaceVariant);
    const QColor highlight = _highlight.isValid() ? _highlight : toQColor(scheme.primary);
    const double progress = _animation->currentValue().isValid() ? _animation->currentValue().toDouble() : 0.0;
    const double c = sweepCentre(progress);
    // Maps -1 to 0 and 1 to the full width. At width 200 and centre 0 the gradient runs from x 28
    // to 172 with its peak at 100; beyond those points the end colour, base, continues.
    auto toX = [this](double alignment) { return (alignment + 1) / 2 * width(); };
    QLinearGradient gradient(QPointF(toX(c - 0.72), 0), QPointF(toX(c + 0.72), 0));
    gradient.setColorAt(0, base);
    gradient.setColorAt(0.28, base);
    gradient.setColorAt(0.5, blendOver(highlight, base, 0.82));
    gradient.setColorAt(0.72, base);
    gradient.setColorAt(1, base);
    QPainter p(this);
    p.setFont(font());
    p.setPen(QPen(QBrush(gradient), 1));
    const QString shown = QFontMetrics(font()).elidedText(_text, Qt::ElideRight, width());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace tavrio
