#include "app/view/desktop/settings/ai/ai_settings_controller.h"

#include "app/view/desktop/settings/ai/ai_config/ai_config_controller.h"
#include "app/view/desktop/settings/ai/dialogs/ai_config_dialog.h"
#include "app/view/desktop/settings/ai/mcp_config/mcp_config_controller.h"

namespace tavrio {

AISettingsController::AISettingsController(QObject *owner)
    : SettingsPaneController(owner), _aiConfigController(new AIConfigController(this)),
      _mcpConfigController(new MCPConfigController(this))
{
}

void AISettingsController::onInit(QWidget *context, ui_kit::MvcViewBase *state)
{
    SettingsPaneController::onInit(context, state);
    _selectedTab = kModelsTab;
    // The pages mount right after this and run their controllers' onInit:
    // each visit starts with a fresh list and a fresh MCP state.
    if (_aiConfigController)
        _aiConfigController->deleteLater();
    if (_mcpConfigController)
        _mcpConfigController->deleteLater();
    _aiConfigController = new AIConfigController(this);
    _mcpConfigController = new MCPConfigController(this);
}

void AISettingsController::onReplace(QWidget *context, ui_kit::MvcController *old)
{
    SettingsPaneController::onReplace(context, old);
    auto *previous = qobject_cast<AISettingsController *>(old);
    if (!previous)
        return;
    _selectedTab = previous->_selectedTab;
    _aiConfigController = previous->_aiConfigController;
    _mcpConfigController = previous->_mcpConfigController;
    for (QObject *c :
         {static_cast<QObject *>(_aiConfigController.data()), static_cast<QObject *>(_mcpConfigController.data())})
        if (c)
            c->setParent(this);
}

AIConfigController *AISettingsController::aiConfigController() const
{
    return _aiConfigController.data();
}

MCPConfigController *AISettingsController::mcpConfigController() const
{
    return _mcpConfigController.data();
}

void AISettingsController::selectTab(int index)
{
    if (_selectedTab == index)
        return;
    _selectedTab = index;
    updateView();
}

QCoro::Task<void> AISettingsController::showCreateAIConfigDialog(QWidget *context)
{
    QPointer<AISettingsController> self(this);
    const std::optional<bool> saved = co_await AIConfigDialog::showCreate(context);
    if (!self || saved != true || !_aiConfigController)
        co_return;
    co_await _aiConfigController->refreshConfigs();
}

} // namespace tavrio
