#include "app/view/desktop/settings/privacy/privacy_settings_view.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_item.h"
#include "app/view/desktop/settings/blocks/settings_section.h"
#include "app/view/desktop/settings/blocks/settings_section_title.h"
#include "app/view/desktop/settings/privacy/privacy_settings_controller.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tavrio {

PrivacySettingsView::PrivacySettingsView(PrivacySettingsController *controller, QWidget *parent)
    : SettingsPaneView(controller, parent)
{
    initialize();
}

PrivacySettingsController *PrivacySettingsView::controller() const
{
    return static_cast<PrivacySettingsController *>(paneController());
}

void PrivacySettingsView::build()
{
    _clear = new QPushButton(Texts::clear);
    _clear->setProperty("tavrioVariant", "danger");
    connect(_clear, &QPushButton::clicked, this, [this] { controller()->clearCache(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new SettingsSection(
        new SettingsSectionTitle(Texts::title, Texts::description, QStringLiteral("shield")),
        {new SettingsItem({QStringLiteral("cleaning_services"), Texts::clear, Texts::clearDescription, _clear,
                           settings_paint::tokens().errorColor()})}));
    column->addStretch(1);
}

void PrivacySettingsView::refresh()
{
    _clear->setEnabled(!controller()->isClearing());
}

} // namespace tavrio
