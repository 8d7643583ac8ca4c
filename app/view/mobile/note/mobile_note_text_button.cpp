/*
 * Paints a 40-pixel-high text button: an icon, the label and, during interaction, a faint pill
 * behind them. The size hint and the painting share the same insets and font, so a change to one
 * has to be made in the other.
 */
#include "app/view/mobile/note/mobile_note_text_button.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kIcon = 18;
QFont buttonFont()
{
    return MobileKitStyle::font(14, QFont::Medium);
}
} // namespace

MobileNoteTextButton::MobileNoteTextButton(const QString &icon, const QString &label, QWidget *parent)
    : DesktopPressable(label, parent), _icon(icon)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MobileNoteTextButton::sizeHint() const
{
    // Left inset, icon, gap, label and right inset: a label 28 pixels wide gives 12 + 18 + 6 + 28
    // + 12 = 76.
    return {12 + kIcon + 6 + QFontMetrics(buttonFont()).horizontalAdvance(text()) + 12, 40};
}

void MobileNoteTextButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 20, 20);
    if (controlState().interacting() || hasKeyboardFocus())
        p.fillPath(path, MobileKitStyle::withOpacity(k.primary, 0.1));
    MobileKitStyle::drawIcon(p, QRectF(12, (height() - kIcon) / 2.0, kIcon, kIcon), _icon, kIcon, k.primary);
    p.setFont(buttonFont());
    p.setPen(k.primary);
    // The text starts at 12 + 18 + 6 = 36, right after the icon and its gap.
    p.drawText(rect().adjusted(12 + kIcon + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace tavrio
