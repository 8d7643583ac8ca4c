#include "app/service/ai/ai_config_form.h"

namespace tavrio {

namespace texts = ai_config_form_texts;

const QList<AIConfigForm::ReasoningChoice> &AIConfigForm::reasoningChoices()
{
    static const QList<ReasoningChoice> choices{
        {std::nullopt, texts::kReasoningDefault},
        {QStringLiteral("minimal"), QStringLiteral("极低 (minimal)")},
        {QStringLiteral("low"), QStringLiteral("低 (low)")},
        {QStringLiteral("medium"), QStringLiteral("中 (medium)")},
        {QStringLiteral("high"), QStringLiteral("高 (high)")},
        {QStringLiteral("xhigh"), QStringLiteral("极高 (xhigh)")},
    };
    return choices;
}

AIPlatformPreset AIConfigForm::customPresetFor(AIProviderType type)
{
    AIPlatformPreset p;
    p.id = QStringLiteral("custom");
    p.name = texts::kCustomPlatform;
    p.providerType = type;
    p.requiresApiKey = true;
    p.color = 0xFF9E9E9E;
    p.icon = QStringLiteral("settings");
    p.isCustom = true;
    return p;
}

bool AIConfigForm::isModelInPreset(const QString &model, const AIPlatformPreset &preset)
{
    return !model.isEmpty() && preset.models.contains(model);
}

AIConfigForm AIConfigForm::forEdit(const AIConfigInfo &config)
{
    AIConfigForm f;
    f.name = config.name;
    f.apiKey = config.apiKey.value_or(QString());
    f.baseUrl = config.baseUrl.value_or(QString());
    f.model = config.model.value_or(QString());
    f.reasoningEffort = config.reasoningEffort;
    AIPlatformPreset preset = AIPlatformRegistry::matchPresetOrCustom(config.type, config.baseUrl);
    if (preset.isCustom)
        preset = customPresetFor(config.type);
    f.selectedPreset = preset;
    f.useCustomModel = preset.isCustom || !isModelInPreset(f.model, preset);
    f.showAdvanced = preset.isCustom;
    return f;
}

void AIConfigForm::selectPlatform(const AIPlatformPreset &preset)
{
    selectedPreset = preset;
    if (preset.isCustom) {
        name.clear();
        baseUrl = preset.providerType == AIProviderType::ollama ? texts::kOllamaDefaultAddress : QString();
        model.clear();
        useCustomModel = true;
        showAdvanced = true;
    } else {
        name = preset.autoName();
        baseUrl = preset.baseUrl.value_or(QString());
        model = preset.defaultModel;
        useCustomModel = false;
        showAdvanced = false;
    }
}

void AIConfigForm::selectModel(const QString &value)
{
    if (value == texts::kCustomModelValue) {
        useCustomModel = true;
        model.clear();
    } else {
        useCustomModel = false;
        model = value;
    }
    updateAutoName();
}

void AIConfigForm::pickModelFromList()
{
    useCustomModel = false;
    model = selectedPreset ? selectedPreset->defaultModel : QString();
}

void AIConfigForm::updateAutoName()
{
    if (!selectedPreset || selectedPreset->isCustom)
        return;
    if (name.isEmpty() || name == selectedPreset->autoName())
        name = selectedPreset->name + QStringLiteral(" · ") + model.trimmed();
}

std::optional<QString> AIConfigForm::saveCheck() const
{
    if (name.trimmed().isEmpty())
        return texts::kNeedName;
    if (isCustomPlatform()) {
        if (baseUrl.trimmed().isEmpty())
            return texts::kNeedAddress;
        if (model.trimmed().isEmpty())
            return texts::kNeedModel;
    }
    return std::nullopt;
}

AIConfigInfo AIConfigForm::build(const QString &uuid, const std::optional<QString> &nameFallback) const
{
    const auto orNone = [](const QString &text) {
        const QString t = text.trimmed();
        return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    };
    AIConfigInfo c;
    c.uuid = uuid;
    c.type = selectedPreset ? selectedPreset->providerType : AIProviderType::openai;
    const QString trimmedName = name.trimmed();
    if (!trimmedName.isEmpty())
        c.name = trimmedName;
    else if (nameFallback)
        c.name = *nameFallback;
    else if (selectedPreset)
        c.name = selectedPreset->autoName();
    else
        c.name = texts::kUnnamed;
    c.apiKey = orNone(apiKey);
    c.baseUrl = orNone(baseUrl);
    const QString trimmedModel = model.trimmed();
    c.model = !trimmedModel.isEmpty() ? trimmedModel : selectedPreset ? selectedPreset->defaultModel : QString();
    c.reasoningEffort = reasoningEffort;
    c.isSelected = false;
    return c;
}

} // namespace tavrio
