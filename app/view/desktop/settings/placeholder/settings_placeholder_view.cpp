#include "app/view/desktop/settings/placeholder/settings_placeholder_view.h"

#include "app/view/desktop/settings/blocks/settings_empty_state.h"
#include "app/view/desktop/settings/settings_categories.h"

#include <QVBoxLayout>

namespace tavrio {

SettingsPlaceholderController::SettingsPlaceholderController(QObject *owner, QString category)
    : SettingsPaneController(owner), _category(std::move(category))
{
}

SettingsPlaceholderView::SettingsPlaceholderView(SettingsPlaceholderController *controller, QWidget *parent)
    : SettingsPaneView(controller, parent)
{
    initialize();
}

void SettingsPlaceholderView::build()
{
    const QString category = static_cast<SettingsPlaceholderController *>(paneController())->category();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new SettingsEmptyState(settings_categories::icon(category), category, kNote, nullptr, this));
}

} // namespace tavrio
