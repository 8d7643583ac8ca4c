#pragma once

#include "app/service/ai/ai_config_info.h"
#include "app/service/ai/ai_platform_presets.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

namespace ai_config_form_texts {
inline const QString kCustomPlatform = QStringLiteral("自定义平台");
inline const QString kUnnamed = QStringLiteral("未命名配置");
inline const QString kNeedName = QStringLiteral("请输入配置名称");
inline const QString kNeedAddress = QStringLiteral("请输入 API 地址");
inline const QString kNeedModel = QStringLiteral("请输入模型名称");
inline const QString kValidationFailed = QStringLiteral("配置验证失败，请检查必填项");
inline const QString kCustomModelValue = QStringLiteral("__custom__");
inline const QString kReasoningDefault = QStringLiteral("默认（不设置）");
// Ollama's local default, filled in for the custom platform speaking its protocol.
inline const QString kOllamaDefaultAddress = QStringLiteral("http://localhost:11434");
} // namespace ai_config_form_texts

// What a model configuration form holds and the rules it follows, shared by
// the desktop dialog and the mobile page: platform choice, the name that
// follows the model, the edit start, the save checks and the built record.
struct AIConfigForm
{
    struct ReasoningChoice
    {
        std::optional<QString> key;
        QString label;
    };
    static const QList<ReasoningChoice> &reasoningChoices();

    QString name;
    QString apiKey;
    QString baseUrl;
    QString model;
    std::optional<QString> reasoningEffort;
    std::optional<AIPlatformPreset> selectedPreset;
    bool useCustomModel = false;
    bool showAdvanced = false;

    // The form opened on a stored configuration: a configuration matching no
    // preset keeps its own protocol on the custom platform.
    static AIConfigForm forEdit(const AIConfigInfo &config);
    // The registry's custom platform speaking `type`.
    static AIPlatformPreset customPresetFor(AIProviderType type);
    static bool isModelInPreset(const QString &model, const AIPlatformPreset &preset);

    bool isCustomPlatform() const { return selectedPreset && selectedPreset->isCustom; }
    // Key and reasoning effort stay; name, address and model follow the platform.
    void selectPlatform(const AIPlatformPreset &preset);
    // "__custom__" switches to free input.
    void selectModel(const QString &value);
    void pickModelFromList();
    // A name still at the preset's default follows the model; a typed one stays.
    void updateAutoName();

    // The first failing check of a save, in the order the user fills the form.
    std::optional<QString> saveCheck() const;
    AIConfigInfo build(const QString &uuid, const std::optional<QString> &nameFallback = std::nullopt) const;
};

} // namespace tavrio
