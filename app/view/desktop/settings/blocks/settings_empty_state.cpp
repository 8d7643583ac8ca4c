#include "app/view/desktop/settings/blocks/settings_empty_state.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/blocks/settings_icon_tile.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"

#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

SettingsEmptyState::SettingsEmptyState(const QString &icon, const QString &title, const QString &description,
                                       QWidget *action, QWidget *parent)
    : QWidget(parent), _action(action)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Space::xxxl, Space::xxxl, Space::xxxl, Space::xxxl);
    column->setSpacing(Space::lg);
    column->addStretch(1);
    _tile = new SettingsIconTile(icon, 52, std::nullopt, this);
    column->addWidget(_tile, 0, Qt::AlignHCenter);
    _texts = new SettingsTextPair({title, description, 15, 12, true, Qt::AlignHCenter}, this);
    _texts->setMaximumWidth(420);
    column->addWidget(_texts, 0, Qt::AlignHCenter);
    if (action) {
        column->addSpacing(Space::xs);
        column->addWidget(action, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    setAccessibleName(title);
}

} // namespace tavrio
