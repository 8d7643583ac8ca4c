/*
 * Paints one selectable server card by hand, in layers from back to front: fill, press or hover
 * tint, border, icon box, texts and check mark. Whether the card is selected is settled in the
 * constructor and decides colours, border and text width. A click only reports itself, so a new
 * choice is shown by building new cards.
 */
#include "app/view/mobile/space/create/mobile_server_option_card.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kHeight = 76;
constexpr int kBox = 44;
} // namespace

MobileServerOptionCard::MobileServerOptionCard(const QString &icon, const QString &title, const QString &line,
                                               bool selected, QWidget *parent)
    : DesktopPressable(title, parent), _icon(icon), _line(line), _selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    // The button must not toggle itself, since the highlight follows _selected and not a checked
    // state.
    setCheckable(false);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleDescription(line);
}

QSize MobileServerOptionCard::sizeHint() const
{
    return {340, kHeight};
}

void MobileServerOptionCard::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the width of the resting border, so that the stroke stays inside the widget: 1.0 for 2
    // pixels, 0.5 for 1.
    const double inset = _selected ? 1.0 : 0.5;
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
    const ControlState state = controlState();
    QColor fill = MobileKitStyle::withOpacity(k.surface, k.dark ? 0.7 : 0.92);
    if (_selected)
        fill = MobileKitStyle::withOpacity(k.primaryContainer, 0.35);
    p.fillPath(card, fill);
    // The tint lies over the fill, and a press wins over hovering: 0.10 against 0.05.
    if (state.pressed || state.hovered)
        p.fillPath(card, MobileKitStyle::withOpacity(k.primary, state.pressed ? 0.10 : 0.05));
    if (_selected)
        p.setPen(QPen(k.primary, 2));
    else
        p.setPen(QPen(hasKeyboardFocus() ? k.primary : k.outlineVariant, hasKeyboardFocus() ? 2 : 1));
    p.drawPath(card);

    const QRectF box(14, (height() - kBox) / 2.0, kBox, kBox);
    QPainterPath boxPath;
    boxPath.addRoundedRect(box, 10, 10);
    p.fillPath(boxPath, _selected ? MobileKitStyle::withOpacity(k.primary, 0.16)
                                  : MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.10));
    MobileKitStyle::drawIcon(p, box, _icon, 24, _selected ? k.primary : k.onSurfaceVariant);

    const double textLeft = box.right() + 14;
    // A selected card keeps room for its check mark. At a width of 340 the text ends at 292 and
    // the mark's area starts at 298.
    const double textRight = width() - (_selected ? 48 : 16);
    const QFont titleFont = MobileKitStyle::font(15, QFont::DemiBold);
    const QFont lineFont = MobileKitStyle::font(12);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics lineMetrics(lineFont);
    // Centres title, 4-pixel gap and line as one block: with heights of 20 and 16 it starts at (76
    // - 20 - 4 - 16) / 2 = 18.
    const double top = (height() - titleMetrics.height() - 4 - lineMetrics.height()) / 2.0;
    p.setFont(titleFont);
    p.setPen(_selected ? k.primary : k.onSurface);
    p.drawText(QRectF(textLeft, top, textRight - textLeft, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(text(), Qt::ElideRight, int(textRight - textLeft)));
    p.setFont(lineFont);
    p.setPen(k.onSurfaceVariant);
    p.drawText(QRectF(textLeft, top + titleMetrics.height() + 4, textRight - textLeft, lineMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               lineMetrics.elidedText(_line, Qt::ElideRight, int(textRight - textLeft)));
    if (_selected)
        MobileKitStyle::drawIcon(p, QRectF(width() - 42, 0, 26, height()), QStringLiteral("check_circle"), 24,
                                 k.primary);
}

} // namespace tavrio
