/*
 * Draws one selectable server card entirely by hand. The constructor fixes the texts, the glyph,
 * the selection and a copy of the current style, and paintEvent works from those stored values at
 * each repaint. Nothing here changes the selection or the style later, so another selection or
 * theme takes a new card; clicks come from QAbstractButton.
 */
#include "app/view/desktop/settings/space/wizard/server_option_card.h"

#include "app/view/desktop/settings/space/wizard/wizard_glyph.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

ServerOptionCard::ServerOptionCard(const QString &title, const QString &line, const QString &glyph, bool selected,
                                   QWidget *parent)
    : QAbstractButton(parent), _line(line), _glyph(glyph), _selected(selected), _style(SpaceWizardStyle::current())
{
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(line);
    // A click must not toggle anything in the button itself: the selected look comes from the
    // constructor's flag alone.
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize ServerOptionCard::sizeHint() const
{
    return {280, heightForWidth(280)};
}

int ServerOptionCard::heightForWidth(int width) const
{
    return qRound(width / 2.8);
}

void ServerOptionCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = _selected ? 2 : 1;
    // A pen is centred on its path, so half the border width is taken off each side; otherwise the
    // outer half of the stroke would be clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QColor fill = _style.surface;
    if (_selected) {
        fill = _style.primary;
        fill.setAlphaF(0.08);
    } else if (underMouse() || hasFocus()) {
        fill = _style.surfaceSoft;
    }
    QColor outline = _selected ? _style.primary : _style.outline;
    if (hasFocus() && !_selected)
        outline = _style.primary.lighter(130);
    p.setPen(QPen(outline, border));
    p.setBrush(fill);
    p.drawRoundedRect(box, 10, 10);

    const QColor accent = _selected ? _style.primary : _style.muted;
    const double pad = 14;
    const QRectF icon(pad, (height() - 28) / 2.0, 28, 28);
    WizardGlyph::paint(p, icon, _glyph, 26, accent);
    const double textLeft = icon.right() + 12;
    // Selected cards give up 26 pixels for the 22-pixel check mark and a gap. At width 280 the
    // text runs from 54 to 240 when selected, otherwise to 266.
    const double textRight = width() - pad - (_selected ? 26 : 0);
    QFont title = _style.bodyFont;
    // pixelSize() is -1 for a font sized in points, so the style's body font has to be sized in
    // pixels.
    title.setPixelSize(title.pixelSize() + 1);
    title.setBold(true);
    const QFontMetricsF tm(title);
    const QFontMetricsF lm(_style.captionFont);
    const double block = tm.height() + 4 + lm.height();
    const double top = (height() - block) / 2;
    p.setFont(title);
    p.setPen(_selected ? _style.primary : _style.text);
    p.drawText(QRectF(textLeft, top, textRight - textLeft, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(text(), Qt::ElideRight, textRight - textLeft));
    p.setFont(_style.captionFont);
    p.setPen(_style.muted);
    p.drawText(QRectF(textLeft, top + tm.height() + 4, textRight - textLeft, lm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, lm.elidedText(_line, Qt::ElideRight, textRight - textLeft));
    if (_selected)
        WizardGlyph::paint(p, QRectF(width() - pad - 22, (height() - 22) / 2.0, 22, 22), QStringLiteral("check_circle"),
                           20, _style.primary);
}

} // namespace tavrio
