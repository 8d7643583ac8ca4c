/*
 * Paints a compact push button from a token style, with an optional outline and an icon before the
 * text. Qt's own button state is gathered into a ControlState, which the shared paint helpers use
 * to choose colours. sizeHint() and paintEvent() rely on the same glyph measures and must stay in
 * step.
 */
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"

#include "app/theme/follow_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QPainter>

namespace tavrio {

EmployeeDetailButton::EmployeeDetailButton(const QString &text, ButtonStyle style, EmployeeColourRole outline,
                                           QWidget *parent)
    : QPushButton(text, parent), _style(std::move(style)), _outline(std::move(outline))
{
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click leaves the keyboard in the field being filled.
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint when the pointer enters or leaves, so the hovered state read in
    // controlState() shows at once.
    setAttribute(Qt::WA_Hover);
    setAutoDefault(false);
    setFont(DesktopLayoutTokens::current().font(12, QFont::ExtraBold));
    // The font was set from the tokens and does not follow them by itself, so it is set again
    // here.
    followTokens(this, _style, [this] { setFont(DesktopLayoutTokens::current().font(12, QFont::ExtraBold)); });
}

ControlState EmployeeDetailButton::controlState() const
{
    ControlState state;
    state.disabled = !isEnabled();
    state.pressed = isDown();
    state.hovered = underMouse();
    state.focused = hasFocus();
    return state;
}

namespace {
constexpr int kButtonGlyph = 14;
constexpr int kButtonGlyphGap = 6;
QFont buttonGlyphFont()
{
    // This font turns an icon name such as "edit" into a single glyph by ligature, so the name
    // must be drawn in this font, apart from the button text.
    QFont f(QStringLiteral("Material Icons"));
    f.setPixelSize(kButtonGlyph);
    return f;
}
} // namespace

void EmployeeDetailButton::setGlyph(const QString &glyph)
{
    _glyph = glyph;
    // Adding or removing an icon changes the hinted width by 14 + 6 = 20.
    updateGeometry();
    update();
}

QSize EmployeeDetailButton::sizeHint() const
{
    const QSize text = textButtonSize(QFontMetrics(font()), this->text(), _style, EmployeeDetailStyle::kButtonHeight);
    const int glyph = _glyph.isEmpty() ? 0 : kButtonGlyph + kButtonGlyphGap;
    return {text.width() + glyph, EmployeeDetailStyle::kButtonHeight};
}

void EmployeeDetailButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    paintButtonBox(p, box, _style, state);
    // Drawn after the box, otherwise the fill would cover its inner half.
    if (_outline) {
        p.setPen(QPen(_outline(DesktopLayoutTokens::current()), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, _style.radius, _style.radius);
    }
    p.setPen(buttonForeground(_style, state, palette().color(QPalette::ButtonText)));
    if (_glyph.isEmpty()) {
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    const int total = kButtonGlyph + kButtonGlyphGap + QFontMetrics(font()).horizontalAdvance(text());
    // Centres icon and text as one group: with a width of 100 and a text of 40, the total is 60,
    // the icon starts at 20 and the text at 40.
    const int x = (width() - total) / 2;
    p.setFont(buttonGlyphFont());
    p.drawText(QRect(x, 0, kButtonGlyph, height()), Qt::AlignCenter, _glyph);
    p.setFont(font());
    // The rectangle runs past the right edge, which does no harm because the text is left-aligned
    // and just its start matters.
    p.drawText(QRect(x + kButtonGlyph + kButtonGlyphGap, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
}

} // namespace tavrio
