#include "app/view/desktop/settings/general/general_settings_view.h"

#include "app/view/desktop/settings/blocks/settings_drop_down.h"
#include "app/view/desktop/settings/blocks/settings_item.h"
#include "app/view/desktop/settings/blocks/settings_section.h"
#include "app/view/desktop/settings/blocks/settings_section_title.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/desktop/settings/general/general_settings_controller.h"

#include <QVBoxLayout>

namespace tavrio {

GeneralSettingsView::GeneralSettingsView(GeneralSettingsController *controller, QWidget *parent)
    : SettingsPaneView(controller, parent)
{
    initialize();
}

GeneralSettingsController *GeneralSettingsView::controller() const
{
    return static_cast<GeneralSettingsController *>(paneController());
}

void GeneralSettingsView::build()
{
    _switch = new SettingsSwitch(controller()->openLastPage());
    connect(_switch, &QAbstractButton::toggled, this, [this](bool on) { controller()->updateOpenLastPage(on); });
    _language = new SettingsDropDown({{QStringLiteral("简体中文"), QStringLiteral("zh_CN")},
                                      {QStringLiteral("繁体中文"), QStringLiteral("zh_TW")},
                                      {QStringLiteral("English"), QStringLiteral("en_US")}});
    connect(_language, &SettingsDropDown::activated, this,
            [this](const QString &code) { controller()->updateLanguage(code); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new SettingsSection(
        new SettingsSectionTitle(Texts::title, Texts::description, QStringLiteral("tune")),
        {new SettingsItem(
             {QStringLiteral("history_toggle_off"), Texts::openLastPage, Texts::openLastPageDescription, _switch}),
         new SettingsItem({QStringLiteral("translate"), Texts::language, Texts::languageDescription, _language})}));
    column->addStretch(1);
    refresh();
}

void GeneralSettingsView::refresh()
{
    _switch->setOn(controller()->openLastPage());
    _language->setCurrentValue(controller()->language());
}

} // namespace tavrio
