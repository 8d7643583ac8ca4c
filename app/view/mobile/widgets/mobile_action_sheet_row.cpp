/*
 * Draws one sheet entry as an icon box, one or two lines of text and a chevron, all painted by
 * hand without child widgets. The item is copied at construction; colours() derives the palette
 * from it at each paint, and sizeHint() and paintEvent() share the same text-block arithmetic, so
 * a change to one needs the other.
 */
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kMinHeight = 54;
constexpr int kBox = 34;
QFont titleFont()
{
    return MobileKitStyle::font(14, QFont::DemiBold);
}
QFont subtitleFont()
{
    return MobileKitStyle::font(12);
}
} // namespace

MobileActionSheetRow::MobileActionSheetRow(const MobileActionSheetItem &item, QWidget *parent)
    : DesktopPressable(item.title, parent), _item(item)
{
    setEnabled(item.enabled);
    if (item.subtitle)
        setAccessibleDescription(*item.subtitle);
    // The fixed vertical policy holds the row at its hinted height, which is what the sheet adds
    // up when it measures itself.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Disabled wins over destructive, and an item's own colour is then ignored. For an enabled
// destructive item that colour replaces the icon's only; title and box keep the error colour.
MobileActionSheetRow::Colours MobileActionSheetRow::colours() const
{
    const MobileKitStyle k = MobileKitStyle::current();
    if (!_item.enabled)
        return {MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.45),
                MobileKitStyle::withOpacity(k.surfaceContainerHighest, 0.65),
                MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.55),
                MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.45)};
    if (_item.destructive)
        return {_item.color.value_or(k.error), MobileKitStyle::withOpacity(k.error, 0.13), k.error, k.onSurfaceVariant};
    return {_item.color.value_or(k.primary), MobileKitStyle::withOpacity(k.surfaceContainerHighest, 0.72), k.onSurface,
            k.onSurfaceVariant};
}

QSize MobileActionSheetRow::sizeHint() const
{
    const int text = QFontMetrics(titleFont()).height()
                     + (_item.subtitle ? 3 + QFontMetrics(subtitleFont()).height() : 0);
    // With no subtitle and a text line under 34, 9 + 34 + 9 = 52 is raised to 54. A text block of
    // 40 gives 58.
    return {200, qMax(kMinHeight, 9 + qMax(kBox, text) + 9)};
}

void MobileActionSheetRow::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    const Colours c = colours();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(tile, k.surface);
    const ControlState state = controlState();
    if (isEnabled() && state.interacting())
        p.fillPath(tile, MobileKitStyle::withOpacity(k.onSurface, state.pressed ? 0.10 : 0.05));

    const QRectF box(10, (height() - kBox) / 2.0, kBox, kBox);
    QPainterPath boxPath;
    boxPath.addRoundedRect(box, 8, 8);
    p.fillPath(boxPath, c.iconBox);
    MobileKitStyle::drawIcon(p, box, _item.icon, 18, c.icon);

    const QRectF chevron(width() - 10 - 20, (height() - 20) / 2.0, 20, 20);
    MobileKitStyle::drawIcon(p, chevron, QStringLiteral("chevron_right"), 20, c.chevron);

    // In a row 370 wide the box ends at 44, so text starts at 54; the chevron starts at 340, which
    // leaves 340 - 54 - 8 = 278 for text before it is elided.
    const int left = int(box.right()) + 10;
    const int textWidth = int(chevron.left()) - left - 8;
    const QFontMetrics tm(titleFont());
    const QFontMetrics sm(subtitleFont());
    const int block = tm.height() + (_item.subtitle ? 3 + sm.height() : 0);
    // Title and subtitle are centred as one block, so a title without a subtitle sits in the
    // middle of the row.
    int y = (height() - block) / 2;
    p.setFont(titleFont());
    p.setPen(c.title);
    p.drawText(QRect(left, y, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(_item.title, Qt::ElideRight, textWidth));
    if (_item.subtitle) {
        y += tm.height() + 3;
        p.setFont(subtitleFont());
        p.setPen(MobileKitStyle::withOpacity(k.onSurfaceVariant, _item.enabled ? 1.0 : 0.55));
        p.drawText(QRect(left, y, textWidth, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   sm.elidedText(*_item.subtitle, Qt::ElideRight, textWidth));
    }
}

} // namespace tavrio
