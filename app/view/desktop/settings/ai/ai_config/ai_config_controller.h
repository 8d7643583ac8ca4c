#pragma once

#include "app/service/ai/ai_config_info.h"
#include "app/view/desktop/settings/pane/settings_pane_controller.h"

#include <QList>
#include <QSet>

namespace tavrio {

class AIConfigService;

// The list of the current space's model configurations: load, test, make
// current, delete, and the create and edit dialogs.
class AIConfigController final : public SettingsPaneController
{
    Q_OBJECT

public:
    explicit AIConfigController(QObject *owner);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    AIConfigService &aiConfigService() const;
    const QList<AIConfigInfo> &configs() const { return _configs; }
    bool isLoadingConfigs() const { return _isLoadingConfigs; }
    bool isTesting(const QString &uuid) const { return _testingConfigIds.contains(uuid); }

    QCoro::Task<void> refreshConfigs();
    QCoro::Task<void> showCreateDialog(QWidget *context);
    QCoro::Task<void> showEditDialog(QWidget *context, AIConfigInfo config);
    QCoro::Task<void> selectAIConfig(AIConfigInfo config);
    QCoro::Task<void> testAIConfig(AIConfigInfo config);
    QCoro::Task<void> deleteAIConfig(AIConfigInfo config);

private:
    QCoro::Task<void> _loadAIConfigs();
    void _toast(const QString &message);

    AIConfigService *_aiConfigService = nullptr;
    QList<AIConfigInfo> _configs;
    bool _isLoadingConfigs = false;
    QSet<QString> _testingConfigIds;
};

} // namespace tavrio
