/*
 * Sizes and paints a button by hand from a Style: a glyph, then a text, either of which may be
 * empty. sizeHint() and paintEvent() use the same padding, glyph size, gap and font and must
 * change together, or the text no longer fits. Hover is tracked by the enter and leave events,
 * while pressed and focus states, mouse clicks and Space come from QAbstractButton.
 */
#include "app/widgets/ai/function_result_renderers/glyph_chip_button.h"

#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

// glyph() returns the name after materialGlyph() has cut it: "content_copy_outlined" is kept as
// "content_copy".
GlyphChipButton::GlyphChipButton(QString glyph, QString text, Style style, QWidget *parent)
    : QAbstractButton(parent), _glyph(materialGlyph(glyph)), _style(std::move(style))
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab; a click leaves the keys in the field being written.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont GlyphChipButton::textFont() const
{
    QFont f = font();
    f.setPixelSize(_style.fontPx);
    f.setWeight(QFont::Weight(_style.weight));
    return f;
}

// The gap counts when glyph and text are both present. With the default style and a text 40 wide
// and 15 high, the width is 8 + 8 + 14 + 40 + 6 = 76 and the height is max(14, 15) + 4 + 4 = 23.
QSize GlyphChipButton::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    int width = _style.padding.left() + _style.padding.right();
    int height = 0;
    if (!_glyph.isEmpty()) {
        width += _style.glyphSize;
        height = _style.glyphSize;
    }
    if (!text().isEmpty()) {
        width += metrics.horizontalAdvance(text()) + (_glyph.isEmpty() ? 0 : _style.gap);
        height = std::max(height, metrics.height());
    }
    return {width, height + _style.padding.top() + _style.padding.bottom()};
}

bool GlyphChipButton::event(QEvent *event)
{
    // A chip without text has nothing to be read out, so its accessible name follows the tooltip.
    if (event->type() == QEvent::ToolTipChange && text().isEmpty())
        setAccessibleName(toolTip());
    return QAbstractButton::event(event);
}

void GlyphChipButton::keyPressEvent(QKeyEvent *event)
{
    // Accepted so that the key does not go on to a parent, such as a tappable card that answers
    // Return itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void GlyphChipButton::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GlyphChipButton::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void GlyphChipButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = _style.background;
    // One fill serves hover, press and focus. A style without it shows focus by the outline drawn
    // below.
    if ((_hovered || isDown() || hasFocus()) && _style.hoverBackground.isValid())
        fill = _style.hoverBackground;
    if (fill.isValid() && fill.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), _style.radius, _style.radius);
        p.fillPath(path, fill);
    }
    if (hasFocus() && !_style.hoverBackground.isValid()) {
        p.setPen(QPen(_style.foreground, 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _style.radius, _style.radius);
    }
    int x = _style.padding.left();
    const QRect inner = rect().marginsRemoved(_style.padding);
    if (!_glyph.isEmpty()) {
        p.setFont(materialIconFont(_style.glyphSize));
        p.setPen(_style.glyphColor.isValid() ? _style.glyphColor : _style.foreground);
        p.drawText(QRect(x, inner.top(), _style.glyphSize, inner.height()), Qt::AlignCenter, _glyph);
        x += _style.glyphSize + _style.gap;
    }
    if (!text().isEmpty()) {
        p.setFont(textFont());
        p.setPen(_style.foreground);
        // QRect::right() is the last pixel inside, hence the + 1: in a chip 76 wide with the
        // default style, x is 28 and right() is 67, which leaves 40 pixels for the text.
        p.drawText(QRect(x, inner.top(), inner.right() - x + 1, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text());
    }
}

} // namespace tavrio
