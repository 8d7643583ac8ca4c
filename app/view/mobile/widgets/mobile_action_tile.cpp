/*
 * Assembles the tile's content and passes it, with the tap callback, to the surface card it
 * derives from. The tile adds no state or behaviour of its own after construction.
 */
#include "app/view/mobile/widgets/mobile_action_tile.h"

#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrio {

namespace {

// Runs while the base class is still being constructed, so it is a free function and returns a row
// without a parent.
QWidget *tileRow(const QString &icon, const QString &title, const QString &subtitle, std::optional<QColor> color)
{
    const MobileKitStyle k = MobileKitStyle::current();
    auto *row = new QWidget;
    // Mouse events pass through the row and its children to the card beneath, which holds the
    // callback.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    h->addWidget(new MobileIconBox({icon, color, std::nullopt, 40, 20}), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new MobileText(title, MobileKitStyle::font(14, QFont::DemiBold), k.onSurface, 1));
    auto *sub = new MobileText(subtitle, MobileKitStyle::font(12), k.onSurfaceVariant, 2);
    sub->setLineHeight(1.25);
    texts->addWidget(sub);
    h->addLayout(texts, 1);
    // The chevron reuses the icon box with a transparent colour, so no tinted square shows behind
    // it.
    auto *chevron = new MobileIconBox({QStringLiteral("chevron_right"), k.onSurfaceVariant, Qt::transparent, 20, 20});
    h->addWidget(chevron, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

MobileActionTile::MobileActionTile(const QString &icon, const QString &title, const QString &subtitle,
                                   std::function<void()> onTap, std::optional<QColor> color, QWidget *parent)
    : MobileSurfaceCard(
        tileRow(icon, title, subtitle, color),
        Options{std::move(onTap), QMargins(14, 14, 14, 14), QMargins(0, 0, 0, 8), std::nullopt, std::nullopt, title},
        parent)
{
}

} // namespace tavrio
