/*
 * Builds an information row and hands it to the card base class, which supplies the surface and
 * the tap handling. The tile itself adds only a pointer to the value text, so that the text can be
 * reached after construction.
 */
#include "app/view/mobile/widgets/mobile_info_tile.h"

#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>

namespace tavrio {

namespace {

// Returns the row without a parent, for the card to take in, and writes the value text through the
// second argument.
QWidget *infoRow(const MobileInfoTile::Info &info, MobileText **value)
{
    const MobileKitStyle k = MobileKitStyle::current();
    auto *row = new QWidget;
    // Lets taps anywhere on the row reach the card behind it.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(new MobileIconBox({info.icon, info.color, std::nullopt, 40, 20}), 0, Qt::AlignTop);
    h->addSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(new MobileText(info.label, MobileKitStyle::font(12, QFont::DemiBold), k.onSurfaceVariant, 1));
    *value = new MobileText(info.value, MobileKitStyle::font(14, QFont::DemiBold), k.onSurface, info.maxLines);
    texts->addWidget(*value);
    h->addLayout(texts, 1);
    if (!info.trailing.isEmpty()) {
        h->addSpacing(8);
        // The explicit transparent background suppresses the box's default tint, leaving a bare
        // icon.
        h->addWidget(new MobileIconBox({info.trailing, k.onSurfaceVariant, Qt::transparent, 20, 20}), 0, Qt::AlignTop);
    }
    return row;
}

} // namespace

// The row is built as an argument to the base constructor, before member initialisers run; one for
// _value would overwrite the pointer just stored.
MobileInfoTile::MobileInfoTile(Info info, QWidget *parent)
    : MobileSurfaceCard(
        infoRow(info, &_value),
        Options{info.onTap, QMargins(14, 14, 14, 14), QMargins(0, 0, 0, 8), std::nullopt, std::nullopt, info.label},
        parent)
{
}

} // namespace tavrio
