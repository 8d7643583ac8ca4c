#include "app/view/desktop/settings/ai/ai_settings_view.h"

#include "app/view/desktop/settings/ai/ai_config/ai_config_view.h"
#include "app/view/desktop/settings/ai/ai_settings_controller.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/view/desktop/settings/ai/mcp_config/mcp_config_view.h"
#include "app/view/desktop/settings/blocks/settings_tabs.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = ai_settings_texts;

AISettingsView::AISettingsView(AISettingsController *controller, QWidget *parent) : SettingsPaneView(controller, parent)
{
    initialize();
}

AISettingsController *AISettingsView::controller() const
{
    return static_cast<AISettingsController *>(paneController());
}

void AISettingsView::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    AISettingsController *c = controller();
    if (!c->selectedTab())
        return;
    _tabs = new SettingsTabs(
        {{texts::kTabModels, QStringLiteral("auto_awesome")}, {texts::kTabMcp, QStringLiteral("hub")}}, this);
    column->addWidget(_tabs);
    _pages = new QStackedWidget(this);
    _configView = new AIConfigView(c->aiConfigController(), _pages);
    _mcpView = new MCPConfigView(c->mcpConfigController(), _pages);
    _pages->addWidget(_configView);
    _pages->addWidget(_mcpView);
    column->addWidget(_pages, 1);
    connect(_tabs, &QTabBar::currentChanged, this, [this](int index) { controller()->selectTab(index); });
    refresh();
}

void AISettingsView::refresh()
{
    if (!_tabs)
        return;
    const int index = controller()->selectedTab().value_or(AISettingsController::kModelsTab);
    if (_tabs->currentIndex() != index)
        _tabs->setCurrentIndex(index);
    _pages->setCurrentIndex(index);
}

} // namespace tavrio
