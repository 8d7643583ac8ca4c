#pragma once

#include "app/service/ai/ai_config_info.h"
#include "app/view/desktop/settings/pane/settings_pane_view.h"

class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class AIConfigController;

// The "AI配置" tab: the section title and a card per configuration, or the
// empty state; a progress ring while the list loads.
class AIConfigView final : public SettingsPaneView
{
    Q_OBJECT

public:
    explicit AIConfigView(AIConfigController *controller, QWidget *parent = nullptr);

    AIConfigController *controller() const;
    // The cards in list order, for tests.
    QList<QWidget *> cards() const { return _cards; }

protected:
    void build() override;
    void refresh() override;

private:
    QWidget *_buildAIConfigCard(const AIConfigInfo &config);
    QWidget *newConfigButton();
    void _confirmDelete(const AIConfigInfo &config);

    QVBoxLayout *_column = nullptr;
    QWidget *_content = nullptr;
    QList<QWidget *> _cards;
    int _scrolled = 0;
    QScrollArea *_scroll = nullptr;
};

} // namespace tavrio
