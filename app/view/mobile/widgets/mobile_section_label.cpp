/*
 * Lays out a one-line heading that takes the free width, followed by the trailing widget when
 * there is one.
 */
#include "app/view/mobile/widgets/mobile_section_label.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>

namespace tavrio {

MobileSectionLabel::MobileSectionLabel(const QString &title, QWidget *trailing, QWidget *parent) : QWidget(parent)
{
    setAccessibleName(title);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 14, 0, 8);
    h->setSpacing(8);
    h->addWidget(
        new MobileText(title, MobileKitStyle::font(14, QFont::DemiBold), MobileKitStyle::current().onSurfaceVariant, 1),
        1);
    // Without stretch the trailing widget keeps its own width, and a long title is elided to make
    // room.
    if (trailing)
        h->addWidget(trailing, 0, Qt::AlignVCenter);
}

} // namespace tavrio
