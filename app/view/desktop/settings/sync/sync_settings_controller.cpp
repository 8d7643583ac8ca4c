#include "app/view/desktop/settings/sync/sync_settings_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"

namespace tavrio {

SyncSettingsController::SyncSettingsController(QObject *owner)
    : SettingsPaneController(owner), restartMessageTimers(&ZoltbakServiceImpl::restartAllMessageTimers),
      restartSyncTimers(&SyncServiceImpl::restartAllSyncTimers)
{
}

void SyncSettingsController::onInit(QWidget *context, ui_kit::MvcViewBase *state)
{
    SettingsPaneController::onInit(context, state);
    auto &config = ConfigServiceImpl::instance();
    _realTimeInterval = config.readConfig<int>(kRealTimeKey, kDefaultRealTime).value_or(kDefaultRealTime);
    _scheduledInterval = config.readConfig<int>(kScheduledKey, kDefaultScheduled).value_or(kDefaultScheduled);
}

void SyncSettingsController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    if (auto *previous = qobject_cast<SyncSettingsController *>(old)) {
        _realTimeInterval = previous->_realTimeInterval;
        _scheduledInterval = previous->_scheduledInterval;
    }
}

void SyncSettingsController::updateRealTimeInterval(int seconds)
{
    _realTimeInterval = seconds;
    ConfigServiceImpl::instance().writeConfig(kRealTimeKey, QVariant(seconds));
    if (restartMessageTimers)
        restartMessageTimers(seconds);
    updateView();
}

void SyncSettingsController::updateScheduledInterval(int minutes)
{
    _scheduledInterval = minutes;
    ConfigServiceImpl::instance().writeConfig(kScheduledKey, QVariant(minutes));
    if (restartSyncTimers)
        restartSyncTimers();
    updateView();
}

} // namespace tavrio
