#include "app/view/desktop/settings/general/general_settings_view.h"

#include "app/view/desktop/settings/blocks/settings_item.h"
#include "app/view/desktop/settings/blocks/settings_section.h"
#include "app/view/desktop/settings/blocks/settings_section_title.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/desktop/settings/general/general_settings_controller.h"

#include <QComboBox>
#include <QSignalBlocker>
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
    _language = new QComboBox;
    _language->addItem(QStringLiteral("简体中文"), QStringLiteral("zh_CN"));
    _language->addItem(QStringLiteral("繁体中文"), QStringLiteral("zh_TW"));
    _language->addItem(QStringLiteral("English"), QStringLiteral("en_US"));
    _language->setMinimumWidth(140);
    connect(_language, &QComboBox::activated, this,
            [this](int index) { controller()->updateLanguage(_language->itemData(index).toString()); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new SettingsSection(
        new SettingsSectionTitle(Texts::title, Texts::description, QStringLiteral("tune")),
        {new SettingsItem({QStringLiteral("history_toggle_off"), Texts::openLastPage, Texts::openLastPageDescription,
                           _switch}),
         new SettingsItem({QStringLiteral("translate"), Texts::language, Texts::languageDescription, _language})}));
    column->addStretch(1);
    refresh();
}

void GeneralSettingsView::refresh()
{
    _switch->setOn(controller()->openLastPage());
    const QSignalBlocker block(_language);
    const int index = _language->findData(controller()->language());
    _language->setCurrentIndex(index);
}

} // namespace tavrio
