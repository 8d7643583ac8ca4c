/*
 * Lays out one row: the icon box on the left, and beside it a column with the small, dimmed label
 * over the bold value.
 */
#include "app/view/mobile/user/mobile_user_info_item.h"

#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio {

MobileUserInfoItem::MobileUserInfoItem(const QString &icon, const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(54);
    // Label and value are also set on the row itself, so assistive tools can read the two
    // together.
    setAccessibleName(label);
    setAccessibleDescription(value);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    row->addWidget(new MobileIconBox({icon, MobileRole(&MobileKitStyle::primary),
                                      MobileRole(&MobileKitStyle::primaryContainer), 34, 18}),
                   0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new MobileText(label, MobileKitStyle::font(12), MobileRole(&MobileKitStyle::onSurface, 0.6), 1));
    // Kept as a member because valueText() hands it out.
    _value = new MobileText(value, MobileKitStyle::font(14, QFont::DemiBold), &MobileKitStyle::onSurface, 1);
    texts->addWidget(_value);
    // The stretch of 1 gives the texts all the width the icon box leaves.
    row->addLayout(texts, 1);
}

} // namespace tavrio
