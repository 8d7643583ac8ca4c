#include "app/service/ai/ai_config_info.h"

namespace tavrio {

namespace {
const QStringList kTypeNames{"openai", "anthropic", "ollama", "deepseek"};
}

AIProviderType aiProviderTypeFromAgentName(const QString &name)
{
    if (name == QLatin1String("claude"))
        return AIProviderType::anthropic;
    const int index = kTypeNames.indexOf(name);
    return index < 0 ? AIProviderType::openai : static_cast<AIProviderType>(index);
}

QString aiProviderTypeName(AIProviderType type) { return kTypeNames.at(int(type)); }

QString defaultModelFor(AIProviderType type)
{
    switch (type) {
    case AIProviderType::openai: return QStringLiteral("gpt-4o-mini");
    case AIProviderType::anthropic: return QStringLiteral("claude-3-5-sonnet-20241022");
    case AIProviderType::ollama: return QStringLiteral("llama3");
    case AIProviderType::deepseek: return QStringLiteral("deepseek-chat");
    }
    return QStringLiteral("gpt-4o-mini");
}

AIConfigInfo AIConfigInfo::fromConfigInfo(const local_store::AIProviderConfigInfo &row)
{
    AIConfigInfo info;
    info.uuid = row.uuid;
    info.name = row.name;
    info.type = aiProviderTypeFromAgentName(row.providerType);
    if (!row.apiKey.isEmpty())
        info.apiKey = row.apiKey;
    info.baseUrl = row.baseUrl;
    info.model = row.model;
    if (const auto extra = row.extraConfigMap(); extra && extra->is_object()) {
        if (extra->contains("maxTokens") && (*extra)["maxTokens"].is_number_integer())
            info.maxTokens = (*extra)["maxTokens"].get<int>();
        info.reasoningEffort = base::stringMember(*extra, "reasoningEffort");
    }
    info.isSelected = row.isSelected == 1;
    return info;
}

AIProviderConfig AIConfigInfo::toProviderConfig() const
{
    AIProviderConfig c;
    c.type = type;
    c.apiKey = apiKey;
    c.baseUrl = baseUrl;
    c.model = model.value_or(defaultModelFor(type));
    c.maxTokens = maxTokens;
    c.reasoningEffort = reasoningEffort;
    return c;
}

} // namespace tavrio
