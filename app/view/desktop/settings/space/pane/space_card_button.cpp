/*
 * Paints a button by hand: a glyph and a label, centred together. The look picks the base fill,
 * border and text colours, then the disabled, hovered and pressed states adjust them before
 * painting starts. The size hints and the painting share the glyph and gap constants.
 */
#include "app/view/desktop/settings/space/pane/space_card_button.h"

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kHeight = 34;
constexpr int kGlyph = 16;
constexpr int kGap = 6;
constexpr double kRadius = 8;
} // namespace

SpaceCardButton::SpaceCardButton(const QString &text, const QString &glyph, Look look, QWidget *parent)
    : DesktopPressable(text, parent), _glyph(glyph), _look(look)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Label, glyph, gap and 24 px of side room: a 60 px label asks for 60 + 16 + 6 + 24 = 106 px.
QSize SpaceCardButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + kGlyph + kGap + 24, kHeight};
}

// Leaves the text out, so a narrow row can squeeze the button to 40 px; paintEvent() then elides
// the label.
QSize SpaceCardButton::minimumSizeHint() const
{
    return {kGlyph + 24, kHeight};
}

void SpaceCardButton::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    const ControlState state = controlState();
    QColor fill = Qt::transparent;
    QColor border = t.line(0.3);
    QColor fg = t.textColor();
    switch (_look) {
    case Look::outlined: break;
    case Look::accentOutlined:
        border = t.primaryColor();
        fg = t.primaryColor();
        break;
    case Look::accentFilled:
        fill = t.primaryColor();
        border = Qt::transparent;
        fg = t.onPrimaryColor();
        break;
    case Look::mutedFilled:
        fill = t.neutralSurfaceSoftColor();
        border = Qt::transparent;
        fg = t.neutralMutedColor();
        break;
    case Look::errorOutlined:
        fg = t.errorColor();
        border = state.disabled ? t.line(0.3) : desktop_kit::withAlpha(t.errorColor(), 0.5);
        break;
    }
    // mutedFilled already has a muted text colour, so it is not faded a second time.
    if (state.disabled && _look != Look::mutedFilled)
        fg = desktop_kit::withAlpha(fg, 0.45);
    // A soft tint replaces the fill, stronger for a press than for hovering. accentFilled would
    // lose its solid colour to that tint, so it is lightened by 8 percent instead.
    if (!state.disabled && (state.hovered || state.pressed) && _look != Look::accentFilled)
        fill = t.primarySoft(state.pressed ? 0.14 : 0.08);
    else if (!state.disabled && state.hovered && _look == Look::accentFilled)
        fill = fill.lighter(108);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(shape, fill);
    if (border.alpha() > 0)
        p.strokePath(shape, QPen(border, 1));
    if (hasKeyboardFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), kRadius - 1, kRadius - 1);
        p.strokePath(ring, QPen(t.primarySoft(0.6), 1.5));
    }
    const QFontMetrics metrics(font());
    // The 16 px are 8 per side: a label that fills this room makes x come out as 8. At width 120
    // with a 60 px label, the content is 82 px and x is 19.
    const QString label = metrics.elidedText(text(), Qt::ElideRight, std::max(0, width() - kGlyph - kGap - 16));
    const int contentWidth = metrics.horizontalAdvance(label) + kGlyph + kGap;
    const int x = std::max(8, (width() - contentWidth) / 2);
    const int cy = height() / 2;
    desktop_kit::drawGlyph(p, QRectF(x, cy - kGlyph / 2.0, kGlyph, kGlyph), _glyph, kGlyph, fg);
    p.setFont(font());
    p.setPen(fg);
    p.drawText(QRect(x + kGlyph + kGap, 0, width() - x - kGlyph - kGap, height()), Qt::AlignLeft | Qt::AlignVCenter,
               label);
}

} // namespace tavrio
