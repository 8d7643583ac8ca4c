/*
 * Assembles the whole placeholder in its constructor and keeps no pointers to the parts. The texts
 * and icon go in a column, the column becomes the content of a card, and the card sits in an outer
 * layout that fills this widget.
 */
#include "app/view/mobile/widgets/mobile_empty_state.h"

#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QAbstractButton>
#include <QVBoxLayout>

namespace tavrio {

MobileEmptyState::MobileEmptyState(const QString &icon, const QString &title, const QString &description,
                                   QAbstractButton *action, QWidget *parent)
    : QWidget(parent)
{
    // The palette is read once here, and the parts are handed plain colours from it.
    const MobileKitStyle k = MobileKitStyle::current();
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new MobileIconBox({icon, k.primary, std::nullopt, 54, 26}), 0, Qt::AlignHCenter);
    v->addSpacing(14);
    auto *head = new MobileText(title, MobileKitStyle::font(16, QFont::DemiBold), k.onSurface, 2);
    head->setAlignment(Qt::AlignHCenter);
    v->addWidget(head);
    v->addSpacing(6);
    auto *text = new MobileText(description, MobileKitStyle::font(12), k.onSurfaceVariant, 0);
    text->setAlignment(Qt::AlignHCenter);
    text->setLineHeight(1.35);
    v->addWidget(text);
    // Without an action the gap above it is left out as well, so the card ends at the description.
    // Adding the button to the layout puts it in this widget tree, which then owns it.
    if (action) {
        v->addSpacing(16);
        v->addWidget(action, 0, Qt::AlignHCenter);
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // Equal stretches above and below keep the card vertically centred in whatever height is left.
    outer->addStretch(1);
    outer->addWidget(
        new MobileSurfaceCard(inner, {{}, QMargins(24, 24, 24, 24), {}, std::nullopt, std::nullopt, title}));
    outer->addStretch(1);
    setAccessibleName(title);
}

} // namespace tavrio
