#pragma once

#include "app/service/ai/mcp_config.h"
#include "app/view/desktop/settings/pane/settings_pane_controller.h"

#include <optional>

namespace tavrio {

class AIConfigService;
class MCPManager;

// The MCP tab: the stored server settings, whether the server runs, and the
// save, start and stop that apply them.
class MCPConfigController final : public SettingsPaneController
{
    Q_OBJECT

public:
    explicit MCPConfigController(QObject *owner);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    const std::optional<MCPConfig> &config() const { return _config; }
    bool isBusy() const { return _isBusy; }
    bool isRunning() const { return _isRunning; }

    QCoro::Task<void> showMcpConfigDialog(QWidget *context);
    QCoro::Task<void> startMcpServer();
    QCoro::Task<void> stopMcpServer();
    QCoro::Task<void> saveMcpConfig(MCPConfig config);
    // Runs when the tab loads or reloads the stored settings.
    QCoro::Task<void> loadMcpConfig();

private:
    void _checkMcpStatus();
    void _reportFailure(const QString &prefix, const std::exception &e);

    std::optional<MCPConfig> _config;
    MCPManager *_mcpManager;
    bool _isBusy = false;
    bool _isRunning = false;
};

} // namespace tavrio
