#include "app/view/desktop/settings/pane/settings_pane_controller.h"

namespace tavrio {

SettingsPaneController::SettingsPaneController(QObject *owner) : MvcContextController(owner), _owner(owner) {}

void SettingsPaneController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    ++_inits;
}

void SettingsPaneController::onReplace(QWidget *, ui_kit::MvcController *) {}

void SettingsPaneController::onDispose()
{
    ++_disposes;
    for (const QMetaObject::Connection &connection : _subscriptions)
        QObject::disconnect(connection);
    _subscriptions.clear();
    MvcContextController::onDispose();
}

} // namespace tavrio
