#pragma once

#include "app/service/ai/ai_config_form.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <optional>

namespace tavrio {

class AIConfigService;

// The model configuration form: the chosen platform, five field texts, the
// options, and the test and save of what the form holds.
class AIConfigDialogController final : public ui_kit::MvcController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    using ReasoningChoice = AIConfigForm::ReasoningChoice;
    static const QList<ReasoningChoice> &reasoningChoices() { return AIConfigForm::reasoningChoices(); }

    static AIConfigDialogController *create();
    static AIConfigDialogController *edit(const AIConfigInfo &config);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    AIConfigService *configService() const { return _configService; }
    void setConfigService(AIConfigService *service) { _configService = service; }
    const std::optional<AIConfigInfo> &editingConfig() const { return _editingConfig; }
    const QString &nameText() const { return _form.name; }
    const QString &apiKeyText() const { return _form.apiKey; }
    const QString &baseUrlText() const { return _form.baseUrl; }
    const QString &modelText() const { return _form.model; }
    const QString &maxTokensText() const { return _maxTokens; }
    const std::optional<QString> &reasoningEffort() const { return _form.reasoningEffort; }
    AIProviderType providerType() const { return _providerType; }
    const std::optional<AIPlatformPreset> &selectedPreset() const { return _form.selectedPreset; }
    bool isCustomPlatform() const { return _form.isCustomPlatform(); }
    // The protocol of the platform chosen, else the form's own.
    AIProviderType effectiveProvider() const;
    bool showAdvanced() const { return _form.showAdvanced; }
    bool showMorePlatforms() const { return _showMorePlatforms; }
    bool useCustomModel() const { return _form.useCustomModel; }
    bool isTesting() const { return _isTesting; }
    bool isSaving() const { return _isSaving; }
    const std::optional<QString> &resultMessage() const { return _resultMessage; }
    const std::optional<bool> &resultSuccess() const { return _resultSuccess; }
    bool apiKeyVisible() const { return _apiKeyVisible; }

    void setNameText(const QString &text);
    void setApiKeyText(const QString &text);
    void setBaseUrlText(const QString &text);
    void setModelText(const QString &text);
    void setMaxTokensText(const QString &text);

    void selectPlatform(const AIPlatformPreset &preset);
    void selectProvider(AIProviderType type);
    void selectModel(const QString &model);
    void enableCustomModel();
    void pickModelFromList();
    void selectReasoningEffort(const std::optional<QString> &key);
    void toggleMorePlatforms();
    void toggleAdvanced();
    void toggleApiKeyVisibility();

    QCoro::Task<void> testConnection();
    // True once stored; the dialog closes itself half a second later.
    QCoro::Task<bool> saveConfig();

    AIConfigInfo buildConfigFromForm(const std::optional<QString> &nameFallback = std::nullopt) const;
    std::optional<int> parseMaxTokens() const;
    static bool isModelInPreset(const QString &model, const AIPlatformPreset &preset)
    {
        return AIConfigForm::isModelInPreset(model, preset);
    }
    static AIPlatformPreset customPresetFor(AIProviderType type) { return AIConfigForm::customPresetFor(type); }

Q_SIGNALS:
    void closeRequested(bool saved);

private:
    AIConfigDialogController();
    void _setText(QString &field, const QString &text);
    void _fail(const QString &message);

    AIConfigService *_configService = nullptr;
    std::optional<AIConfigInfo> _editingConfig;
    AIConfigForm _form;
    QString _maxTokens;
    AIProviderType _providerType = AIProviderType::openai;
    bool _showMorePlatforms = false;
    bool _isTesting = false;
    bool _isSaving = false;
    bool _closing = false;
    std::optional<QString> _resultMessage;
    std::optional<bool> _resultSuccess;
    bool _apiKeyVisible = false;
};

} // namespace tavrio
