#include "app/view/desktop/settings/blocks/dialog_leading_icon.h"

#include "app/view/desktop/settings/blocks/settings_icon_tile.h"

#include <QHBoxLayout>

namespace tavrio {

DialogLeadingIcon::DialogLeadingIcon(const QString &icon, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _tile = new SettingsIconTile(icon, 36, std::move(color), this);
    row->addWidget(_tile);
}

} // namespace tavrio
