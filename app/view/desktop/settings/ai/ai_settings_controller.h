#pragma once

#include "app/view/desktop/settings/pane/settings_pane_controller.h"

#include <QPointer>

namespace tavrio {

class AIConfigController;
class MCPConfigController;

// The AI pane: which of its two tabs is shown and the controllers of the
// model list and the MCP tab, made afresh on every visit.
class AISettingsController final : public SettingsPaneController
{
    Q_OBJECT

public:
    static constexpr int kModelsTab = 0;
    static constexpr int kMcpTab = 1;

    explicit AISettingsController(QObject *owner);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    // None until the pane is first shown.
    std::optional<int> selectedTab() const { return _selectedTab; }
    void selectTab(int index);
    AIConfigController *aiConfigController() const;
    MCPConfigController *mcpConfigController() const;

    // The window's floating "创建配置": the create dialog, then a reload.
    QCoro::Task<void> showCreateAIConfigDialog(QWidget *context);

private:
    std::optional<int> _selectedTab;
    QPointer<AIConfigController> _aiConfigController;
    QPointer<MCPConfigController> _mcpConfigController;
};

} // namespace tavrio
