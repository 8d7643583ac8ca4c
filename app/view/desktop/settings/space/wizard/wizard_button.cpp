#include "app/view/desktop/settings/space/wizard/wizard_button.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/space/wizard/wizard_glyph.h"

#include <QPainter>

namespace tavrio {

namespace {
constexpr int kGlyph = 18;
constexpr int kGap = 6;
constexpr int kPadding = 16;
} // namespace

WizardButton::WizardButton(const QString &text, const QString &glyph, Kind kind, QWidget *parent)
    : QPushButton(text, parent), _glyph(glyph), _kind(kind), _style(SpaceWizardStyle::current())
{
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keys in the field being filled; Tab still reaches it.
    setFocusPolicy(Qt::TabFocus);
    setFont(_style.bodyFont);
}

QSize WizardButton::sizeHint() const
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    const int glyphWidth = _glyph.isEmpty() ? 0 : kGlyph + kGap;
    return {textWidth + glyphWidth + 2 * kPadding, DesktopLayoutTokens::Control::textButton};
}

void WizardButton::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void WizardButton::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

void WizardButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fg;
    if (_kind == Kind::filled) {
        QColor fill = _style.primary;
        if (!enabled)
            fill = _style.idleDot;
        else if (isDown())
            fill = fill.darker(115);
        else if (_hovered)
            fill = fill.lighter(108);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        fg = enabled ? _style.onPrimary : _style.muted;
    } else {
        QColor fill = Qt::transparent;
        if (enabled && (isDown() || _hovered)) {
            fill = _style.primary;
            fill.setAlphaF(isDown() ? 0.14 : 0.07);
        }
        p.setPen(QPen(enabled ? (hasFocus() ? _style.primary : _style.outline.darker(120)) : _style.outline, 1));
        p.setBrush(fill);
        fg = enabled ? _style.primary : _style.muted;
    }
    p.drawRoundedRect(box, 8, 8);
    if (hasFocus() && _kind == Kind::filled) {
        p.setPen(QPen(_style.onPrimary, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(3, 3, -3, -3), 6, 6);
    }
    const QFontMetricsF fm(font());
    const double glyphWidth = _glyph.isEmpty() ? 0 : kGlyph + kGap;
    const double contentWidth = glyphWidth + fm.horizontalAdvance(text());
    double x = (width() - contentWidth) / 2;
    if (!_glyph.isEmpty()) {
        WizardGlyph::paint(p, QRectF(x, (height() - kGlyph) / 2.0, kGlyph, kGlyph), _glyph, kGlyph, fg);
        x += glyphWidth;
    }
    p.setFont(font());
    p.setPen(fg);
    p.drawText(QRectF(x, 0, fm.horizontalAdvance(text()) + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace tavrio
