#pragma once

#include "app/view/desktop/settings/pane/settings_pane_view.h"

class QStackedWidget;

namespace tavrio {

class AIConfigView;
class AISettingsController;
class MCPConfigView;
class SettingsTabs;

// The AI pane: the "AI配置" and "MCP配置" tabs over their pages; it fills the
// window's content area and each page scrolls itself.
class AISettingsView final : public SettingsPaneView
{
    Q_OBJECT

public:
    explicit AISettingsView(AISettingsController *controller, QWidget *parent = nullptr);

    AISettingsController *controller() const;
    SettingsTabs *tabs() const { return _tabs; }
    AIConfigView *configView() const { return _configView; }
    MCPConfigView *mcpView() const { return _mcpView; }

protected:
    void build() override;
    void refresh() override;

private:
    SettingsTabs *_tabs = nullptr;
    QStackedWidget *_pages = nullptr;
    AIConfigView *_configView = nullptr;
    MCPConfigView *_mcpView = nullptr;
};

} // namespace tavrio
