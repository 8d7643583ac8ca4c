#include "app/view/desktop/search/search_pill_button.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

namespace {

constexpr int kHeight = 28;
constexpr int kPadding = 12;
constexpr int kGlyph = 16;
constexpr int kGap = 6;

} // namespace

SearchPillButton::SearchPillButton(const QString &glyph, const QString &text, QColor accent, bool selected,
                                   QWidget *parent)
    : DesktopPressable(text, parent), _glyph(glyph), _accent(accent), _selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard in the keyword being typed; Tab still reaches the pill.
    setFocusPolicy(Qt::TabFocus);
    setCheckable(true);
    setChecked(selected);
    setAccessibleName(text.isEmpty() ? toolTip() : text);
    setFont(DesktopLayoutTokens::current().font(13, selected ? QFont::DemiBold : QFont::Normal));
}

QSize SearchPillButton::sizeHint() const
{
    int width = 2 * kPadding;
    if (!_glyph.isEmpty())
        width += kGlyph;
    if (!text().isEmpty())
        width += QFontMetrics(font()).horizontalAdvance(text()) + (_glyph.isEmpty() ? 0 : kGap);
    return {width, kHeight};
}

void SearchPillButton::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = _selected ? _accent : t.neutralSurfaceHoverColor();
    if (_selected)
        fill.setAlphaF(0.14);
    else if (!underMouse())
        fill = Qt::transparent;
    QColor outline = _selected ? _accent : t.neutralLineColor(0.12);
    if (_selected)
        outline.setAlphaF(0.45);
    if (hasKeyboardFocus())
        outline = t.primaryColor();
    p.setPen(QPen(outline, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kHeight / 2.0, kHeight / 2.0);
    const QColor ink = _selected ? _accent : t.mutedColor();
    int x = kPadding;
    if (!_glyph.isEmpty()) {
        desktop_kit::drawGlyph(p, QRectF(x, (height() - kGlyph) / 2.0, kGlyph, kGlyph), _glyph, kGlyph, ink);
        x += kGlyph + kGap;
    }
    if (!text().isEmpty()) {
        p.setFont(font());
        p.setPen(ink);
        p.drawText(QRect(x, 0, width() - x - kPadding + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}

} // namespace tavrio
