/*
 * Supplies the small painted parts and styled buttons from which file cards are put together. The
 * two widgets paint themselves from values fixed at construction, and the factory functions fill
 * in a label's font and palette or a chip button's style before returning it. Widgets made here
 * belong to the parent passed in; with a null parent the caller owns them.
 */
#include "app/widgets/ai/file_message/file_card_parts.h"

#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tavrio {

GlyphView::GlyphView(const QString &glyph, int pixels, QColor colour, QWidget *parent)
    : QWidget(parent), _glyph(glyph), _pixels(pixels), _colour(std::move(colour))
{
    setFixedSize(pixels, pixels);
    // Mouse events pass through to the widget underneath, so a glyph laid on a clickable area does
    // not swallow the click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(materialIconFont(_pixels));
    p.setPen(_colour);
    p.drawText(rect(), Qt::AlignCenter, materialGlyph(_glyph));
}

// The value is clamped to 0..1, so the fill cannot run past the track. There is no setter: showing
// new progress takes a new bar.
ThinProgressBar::ThinProgressBar(double value, int height, QWidget *parent)
    : QWidget(parent), _value(std::clamp(value, 0.0, 1.0)), _height(height)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ThinProgressBar::paintEvent(QPaintEvent *)
{
    const ToolCallColors c = ToolCallColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track = QRectF(rect());
    const double radius = track.height() / 2;
    p.setBrush(ToolCallColors::withOpacity(c.primary, 0.16));
    p.drawRoundedRect(track, radius, radius);
    // At zero the fill is left out altogether. Otherwise it starts at the track's left edge, so
    // 0.5 on a 120 pixel track fills 60 pixels.
    if (_value > 0) {
        p.setBrush(c.primary);
        p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * _value, track.height())), radius, radius);
    }
}

namespace file_card_parts {

QLabel *label(const QString &text, int px, const QColor &colour, QWidget *parent, bool bold)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(px);
    if (bold)
        f.setWeight(QFont::DemiBold);
    l->setFont(f);
    // QLabel draws plain text in the palette's WindowText colour, so changing that role on a copy
    // and setting it back colours this label alone.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

// Rounds to the nearest whole number: 0.424 gives "42%" and 0.996 already gives "100%". The input
// is not clamped, so 1.2 would read "120%".
QString percent(double progress)
{
    return QString::number(std::lround(progress * 100)) + u'%';
}

// The theme colours are read once, when the button is made, and hovering swaps the surface colour
// for an 8 percent tint of the primary colour.
GlyphChipButton *outlinedButton(const QString &glyph, const QString &text, QWidget *parent)
{
    const ToolCallColors c = ToolCallColors::current();
    GlyphChipButton::Style style;
    style.fontPx = 13;
    style.glyphSize = 16;
    style.radius = 18;
    style.padding = {14, 7, 16, 7};
    style.foreground = c.primary;
    style.background = c.surface;
    style.hoverBackground = ToolCallColors::withOpacity(c.primary, 0.08);
    auto *button = new GlyphChipButton(glyph, text, style, parent);
    return button;
}

// Rests on a 12 percent tint of the primary colour that rises to 20 percent on hover.
GlyphChipButton *tonalButton(const QString &glyph, const QString &text, QWidget *parent)
{
    const ToolCallColors c = ToolCallColors::current();
    GlyphChipButton::Style style;
    style.fontPx = 13;
    style.glyphSize = 16;
    style.radius = 16;
    style.padding = {12, 6, 14, 6};
    style.foreground = c.primary;
    style.background = ToolCallColors::withOpacity(c.primary, 0.12);
    style.hoverBackground = ToolCallColors::withOpacity(c.primary, 0.2);
    return new GlyphChipButton(glyph, text, style, parent);
}

// Sets no resting background, so that stays at the Style default; only the hover tint derives from
// the given colour.
GlyphChipButton *textButton(const QString &glyph, const QString &text, const QColor &colour, QWidget *parent)
{
    GlyphChipButton::Style style;
    style.fontPx = 13;
    style.glyphSize = 16;
    style.radius = 14;
    style.padding = {8, 5, 10, 5};
    style.foreground = colour;
    style.hoverBackground = ToolCallColors::withOpacity(colour, 0.1);
    return new GlyphChipButton(glyph, text, style, parent);
}

GlyphChipButton *iconButton(const QString &glyph, const QString &tooltip, const QColor &colour, QWidget *parent,
                            int glyphSize)
{
    GlyphChipButton::Style style;
    style.glyphSize = glyphSize;
    style.radius = 14;
    style.padding = {5, 5, 5, 5};
    style.foreground = colour;
    style.hoverBackground = ToolCallColors::withOpacity(colour, 0.1);
    // The button has no text, so the tooltip doubles as its accessible name; without it a screen
    // reader would have no label to announce.
    auto *button = new GlyphChipButton(glyph, QString(), style, parent);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

} // namespace file_card_parts
} // namespace tavrio
