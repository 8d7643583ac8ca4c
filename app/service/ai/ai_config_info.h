#pragma once

#include "app/service/ai/ai_provider_config.h"

#include "local_store/src/models/ai_chat_records.h"

namespace tavrio {

// "claude" reads as anthropic; exact enumerator names; openai otherwise.
AIProviderType aiProviderTypeFromAgentName(const QString &name);
QString aiProviderTypeName(AIProviderType type);
QString defaultModelFor(AIProviderType type);

// One stored configuration as pages see it.
struct AIConfigInfo
{
    QString uuid;
    QString name;
    AIProviderType type = AIProviderType::openai;
    std::optional<QString> apiKey;
    std::optional<QString> baseUrl;
    std::optional<QString> model;
    std::optional<int> maxTokens;
    std::optional<QString> reasoningEffort;
    bool isSelected = false;

    static AIConfigInfo fromConfigInfo(const local_store::AIProviderConfigInfo &row);
    AIProviderConfig toProviderConfig() const;
};

} // namespace tavrio
