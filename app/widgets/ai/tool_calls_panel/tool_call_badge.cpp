/*
 * Draws the small pieces that show a tool call's state. The badge is a label that paints itself:
 * its size hint and its painting both lay out padding, glyph, gap and text from the same
 * constants, so the two have to change together. The spinner turns an endless animation into an
 * angle and repaints on each step, and it runs only between its show and hide events.
 */
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"

#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tavrio {

namespace {
constexpr int kPadX = 6;
constexpr int kPadY = 2;
constexpr int kGlyphGap = 4;
} // namespace

ToolCallBadge::ToolCallBadge(const QString &text, QColor foreground, QColor background, int fontPx, int weight,
                             int radius, QWidget *parent)
    : QLabel(text, parent), _foreground(std::move(foreground)), _background(std::move(background)), _radius(radius)
{
    QFont f = font();
    f.setPixelSize(fontPx);
    f.setWeight(QFont::Weight(weight));
    setFont(f);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The glyph widens the size hint, so the layout has to be told to ask for it again.
void ToolCallBadge::setGlyph(const QString &glyph, int px)
{
    _glyph = materialGlyph(glyph);
    _glyphPx = px;
    updateGeometry();
}

QSize ToolCallBadge::sizeHint() const
{
    // With a 12 px glyph and text 24 px wide the width is 2 * 6 + 24 + 12 + 4 = 52. The gap counts
    // only when there is text to separate from the glyph.
    const QFontMetrics metrics(font());
    int width = 2 * kPadX + (text().isEmpty() ? 0 : metrics.horizontalAdvance(text()));
    if (!_glyph.isEmpty())
        width += _glyphPx + (text().isEmpty() ? 0 : kGlyphGap);
    return {width, std::max(metrics.height(), _glyphPx) + 2 * kPadY};
}

void ToolCallBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), _radius, _radius);
    p.fillPath(path, _background);
    p.setPen(_foreground);
    int x = kPadX;
    if (!_glyph.isEmpty()) {
        p.setFont(materialIconFont(_glyphPx));
        p.drawText(QRect(x, 0, _glyphPx, height()), Qt::AlignCenter, _glyph);
        x += _glyphPx + kGlyphGap;
    }
    p.setFont(font());
    // The box is one pixel wider than the space between x and the right padding, which gives the
    // text a little slack against clipping.
    p.drawText(QRect(x, 0, width() - x - kPadX + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

ToolCallSpinner::ToolCallSpinner(int size, QColor color, QWidget *parent)
    : QWidget(parent), _color(std::move(color)), _animation(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    _animation->setStartValue(0);
    _animation->setEndValue(360);
    _animation->setDuration(1000);
    // A loop count of -1 repeats until stopped, and 360 degrees meets 0 without a jump.
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _angle = v.toInt();
        update();
    });
}

void ToolCallSpinner::showEvent(QShowEvent *event)
{
    _animation->start();
    QWidget::showEvent(event);
}

void ToolCallSpinner::hideEvent(QHideEvent *event)
{
    _animation->stop();
    QWidget::hideEvent(event);
}

void ToolCallSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the widget but stays at least 1.5 px: size 16 gives 2, size 8 gives
    // 1.5. Insetting the arc by the full pen width keeps its round caps inside the widget.
    const double pen = std::max(1.5, width() / 8.0);
    p.setPen(QPen(_color, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF r = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negated angle
    // turns the three-quarter arc clockwise.
    p.drawArc(r, -_angle * 16, 270 * 16);
}

} // namespace tavrio
