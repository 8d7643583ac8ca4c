#include "app/view/desktop/settings/ai/mcp_config/mcp_config_controller.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/mcp/mcp_manager.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/view/desktop/settings/ai/dialogs/mcp_config_dialog.h"
#include "app/widgets/app/toast.h"
#include "base/console.h"
#include "base/error.h"

#include <QPointer>

namespace tavrio {

namespace texts = ai_settings_texts;

MCPConfigController::MCPConfigController(QObject *owner)
    : SettingsPaneController(owner), _mcpManager(&MCPManager::instance())
{
}

void MCPConfigController::onInit(QWidget *context, ui_kit::MvcViewBase *state)
{
    SettingsPaneController::onInit(context, state);
    _mcpManager = &MCPManager::instance();
    loadMcpConfig();
    _checkMcpStatus();
    // A start elsewhere (start-up's, another window's) or a listener that
    // died shows at once, so the pill never claims a server that is gone.
    subscribe(_mcpManager, &MCPManager::statusChanged, [this](const McpServerStatus &) {
        if (!_isBusy)
            _checkMcpStatus();
    });
}

void MCPConfigController::onReplace(QWidget *context, ui_kit::MvcController *old)
{
    SettingsPaneController::onReplace(context, old);
    auto *previous = qobject_cast<MCPConfigController *>(old);
    if (!previous)
        return;
    _config = previous->_config;
    _isBusy = previous->_isBusy;
    _isRunning = previous->_isRunning;
}

QCoro::Task<void> MCPConfigController::loadMcpConfig()
{
    QPointer<MCPConfigController> self(this);
    std::optional<MCPConfig> loaded;
    try {
        // Nothing stored is the defaults; only stored text that cannot be
        // read leaves the card "未配置".
        const auto stored = ConfigServiceImpl::instance().readConfig<QString>(
            QString::fromLatin1(MCPConfig::kStoreKey));
        if (!stored || stored->isEmpty())
            loaded = MCPConfig::defaultConfig();
        else
            loaded = co_await AIConfigService::instance().getMcpConfig();
    } catch (const std::exception &e) {
        base::printLine(texts::kMcpLoadFailed + base::errorMessage(e));
    }
    if (!self)
        co_return;
    _config = loaded;
    updateView();
}

void MCPConfigController::_checkMcpStatus()
{
    _isRunning = _mcpManager->isRunning();
    updateView();
}

void MCPConfigController::_reportFailure(const QString &prefix, const std::exception &e)
{
    // The manager's messages name host and port only, never the key.
    const QString message = prefix + base::errorMessage(e);
    base::printLine(message);
    Toast::show(context(), message);
}

QCoro::Task<void> MCPConfigController::showMcpConfigDialog(QWidget *context)
{
    QPointer<MCPConfigController> self(this);
    const std::optional<MCPConfig> result = co_await MCPConfigDialog::show(context, _config);
    if (self && result)
        co_await self->saveMcpConfig(*result);
}

QCoro::Task<void> MCPConfigController::saveMcpConfig(MCPConfig c)
{
    QPointer<MCPConfigController> self(this);
    _isBusy = true;
    updateView();
    try {
        co_await AIConfigService::instance().saveMcpConfig(c);
        if (!self)
            co_return;
        _config = c;
        co_await _mcpManager->restart(c);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        _config = c;
        _reportFailure(texts::kMcpSaveFailed, e);
    }
    if (!self)
        co_return;
    // The restart may have stopped the old server before failing: what the
    // manager says now is what the pill shows.
    _isRunning = _mcpManager->isRunning();
    _isBusy = false;
    updateView();
}

QCoro::Task<void> MCPConfigController::startMcpServer()
{
    QPointer<MCPConfigController> self(this);
    _isBusy = true;
    updateView();
    try {
        co_await _mcpManager->restart(_config.value_or(MCPConfig::defaultConfig()));
    } catch (const std::exception &e) {
        if (self)
            _reportFailure(texts::kMcpStartFailed, e);
    }
    if (!self)
        co_return;
    _isRunning = _mcpManager->isRunning();
    _isBusy = false;
    updateView();
}

QCoro::Task<void> MCPConfigController::stopMcpServer()
{
    QPointer<MCPConfigController> self(this);
    _isBusy = true;
    updateView();
    try {
        co_await _mcpManager->stopServer();
    } catch (const std::exception &e) {
        if (self)
            _reportFailure(texts::kMcpStopFailed, e);
    }
    if (!self)
        co_return;
    _isRunning = _mcpManager->isRunning();
    _isBusy = false;
    updateView();
}

} // namespace tavrio
