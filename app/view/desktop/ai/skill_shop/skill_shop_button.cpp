/*
 * Sizes and paints a button made of a glyph and a text, centred together as one group. The size
 * hint and the paint code share the same spacing constants, so at its hinted width the group has
 * equal padding on both sides. Painting goes from background to focus ring to content, with the
 * hover, press, focus and disabled state read afresh on each repaint.
 */
#include "app/view/desktop/ai/skill_shop/skill_shop_button.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

namespace {
constexpr int kShopButtonGlyph = 16;
constexpr int kShopButtonGap = 4;
constexpr int kShopButtonPadding = 12;
} // namespace

SkillShopButton::SkillShopButton(const QString &glyph, const QString &text, Look look, QColor colour, int height,
                                 QWidget *parent)
    : DesktopPressable(text, parent), _glyph(glyph), _look(look), _colour(colour), _height(height)
{
    setFont(DesktopLayoutTokens::current().font(12, QFont::DemiBold));
}

QSize SkillShopButton::sizeHint() const
{
    // A text 48 wide gives 12 * 2 + 16 + 4 + 48 = 92. The height is the one given to the
    // constructor, whatever the font.
    return {kShopButtonPadding * 2 + kShopButtonGlyph + kShopButtonGap + QFontMetrics(font()).horizontalAdvance(text()),
            _height};
}

void SkillShopButton::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    const ControlState state = controlState();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px outline on pixels, so it stays sharp and inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = _look == Look::filled ? _colour : QColor(Qt::transparent);
    // Pressed wins over hovered: a factor of 90 darkens the fill, 110 lightens it. An outlined
    // button has no fill to shift and gets a faint tint of its colour instead.
    if (state.hovered || state.pressed)
        fill = _look == Look::filled ? fill.lighter(state.pressed ? 90 : 110)
                                     : QColor(_colour.red(), _colour.green(), _colour.blue(), 28);
    if (state.disabled)
        fill.setAlphaF(fill.alphaF() * 0.4);
    p.setPen(_look == Look::outlined ? QPen(_colour, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 6, 6);
    if (state.focused) {
        p.setPen(QPen(t.primaryStrongColor(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 5, 5);
    }
    const QColor fg = _look == Look::filled ? t.onPrimaryColor() : _colour;
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    // At the hinted width of 92 with a text of 48 this is (92 - 68) / 2 = 12, the padding.
    const int left = (width() - (kShopButtonGlyph + kShopButtonGap + textWidth)) / 2;
    desktop_kit::drawGlyph(p, QRectF(left, (height() - kShopButtonGlyph) / 2.0, kShopButtonGlyph, kShopButtonGlyph),
                           _glyph, kShopButtonGlyph, fg);
    p.setPen(fg);
    p.setFont(font());
    p.drawText(QRect(left + kShopButtonGlyph + kShopButtonGap, 0, textWidth + 2, height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace tavrio
