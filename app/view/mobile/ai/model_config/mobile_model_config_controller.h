#pragma once

#include "app/service/ai/ai_config_form.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include "base/json_util.h"

#include <QList>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class AIConfigService;

// "/mobile/ai/model-config": the space's model configurations, completed at
// each opening with those of the paired LAN devices, and the form that
// creates or edits one from a platform preset or a custom protocol.
class MobileModelConfigController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static constexpr int kBroadcastWaitMs = 300;

    explicit MobileModelConfigController(std::optional<QString> currentConfigUuid = std::nullopt,
                                         QObject *parent = nullptr);

    const std::optional<QString> &currentConfigUuid() const { return _currentConfigUuid; }
    AIConfigService *configService() const { return _configService; }
    // Tests hand in the space's service before the page starts.
    void setConfigService(AIConfigService *service) { _configService = service; }

    QList<AIConfigInfo> configs;
    bool isLoadingConfigs = false;
    bool isSyncingLan = false;
    bool isEditing = false;
    std::optional<AIConfigInfo> editingConfig;
    QSet<QString> testingConfigUuids;
    // Platform, texts, model input, reasoning effort and the advanced section.
    AIConfigForm form;
    bool showMorePlatforms = false;
    bool showApiKey = false;
    bool isTestingConnection = false;
    std::optional<QString> testMessage;
    std::optional<bool> testSuccess;
    bool isSaving = false;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> loadConfigs(bool syncLanConfigs = false);
    QCoro::Task<void> syncLanModelConfigs();

    void enterCreateMode();
    void enterEditMode(const AIConfigInfo &config);
    void cancelEdit();
    void selectPlatform(const AIPlatformPreset &preset);
    void selectModel(const QString &model);
    void enableCustomModel();
    void pickModelFromList();
    void selectReasoningEffort(const std::optional<QString> &value);
    void toggleAdvanced();
    void toggleMorePlatforms();
    void toggleApiKeyVisibility();
    void setNameText(const QString &text) { form.name = text; }
    void setBaseUrlText(const QString &text) { form.baseUrl = text; }
    void setModelText(const QString &text) { form.model = text; }
    // The key field's clear button follows the text.
    void setApiKeyText(const QString &text);
    bool isTestingConfig(const QString &uuid) const { return testingConfigUuids.contains(uuid); }

    QCoro::Task<void> testConfig(AIConfigInfo config);
    QCoro::Task<void> testConnection();
    QCoro::Task<void> saveConfig();
    QCoro::Task<void> deleteConfig(AIConfigInfo config);
    // "选择" on a card: the opener gets the configuration and the page closes.
    void choose(const AIConfigInfo &config);

    AIConfigInfo buildConfigFromForm() const;
    static std::optional<AIConfigInfo> buildRemoteConfig(const base::Json &map);
    // Same values apart from uuid, selection and reasoning effort (peers send none).
    static bool sameValues(const AIConfigInfo &a, const AIConfigInfo &b);

Q_SIGNALS:
    void configChosen(const tavrio::AIConfigInfo &config);
    void closeRequested();

private:
    void _toast(const QString &message);
    void _resetFormState();

    std::optional<QString> _currentConfigUuid;
    AIConfigService *_configService = nullptr;
};

} // namespace tavrio
