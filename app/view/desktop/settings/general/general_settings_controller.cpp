#include "app/view/desktop/settings/general/general_settings_controller.h"

#include "app/service/config/config_service_impl.h"

namespace tavrio {

void GeneralSettingsController::onInit(QWidget *context, ui_kit::MvcViewBase *state)
{
    SettingsPaneController::onInit(context, state);
    auto &config = ConfigServiceImpl::instance();
    _openLastPage = config.readConfig<bool>(kOpenLastPageKey, true).value_or(true);
    _language = config.readConfig<QString>(kLanguageKey, kDefaultLanguage).value_or(kDefaultLanguage);
}

void GeneralSettingsController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    if (auto *previous = qobject_cast<GeneralSettingsController *>(old)) {
        _openLastPage = previous->_openLastPage;
        _language = previous->_language;
    }
}

void GeneralSettingsController::updateOpenLastPage(bool value)
{
    _openLastPage = value;
    ConfigServiceImpl::instance().writeConfig(kOpenLastPageKey, QVariant(value));
    updateView();
}

void GeneralSettingsController::updateLanguage(const QString &code)
{
    if (code.isEmpty())
        return;
    _language = code;
    ConfigServiceImpl::instance().writeConfig(kLanguageKey, QVariant(code));
    updateView();
}

} // namespace tavrio
