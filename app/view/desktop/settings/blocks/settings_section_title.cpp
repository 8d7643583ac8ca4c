#include "app/view/desktop/settings/blocks/settings_section_title.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/blocks/settings_icon_tile.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"

#include <QHBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

SettingsSectionTitle::SettingsSectionTitle(const QString &title, const QString &description, const QString &icon,
                                           QWidget *trailing, QWidget *parent)
    : QWidget(parent), _trailing(trailing)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Space::lg);
    _tile = new SettingsIconTile(icon, 38, std::nullopt, this);
    row->addWidget(_tile, 0, Qt::AlignTop);
    _texts = new SettingsTextPair({title, description, 16, 12, true, Qt::AlignLeft}, this);
    row->addWidget(_texts, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    setAccessibleName(title);
}

} // namespace tavrio
