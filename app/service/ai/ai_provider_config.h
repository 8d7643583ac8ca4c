#pragma once

#include <QString>

#include <optional>

namespace tavrio {

enum class AIProviderType { openai, anthropic, ollama, deepseek };

// The settings a provider object is built from.
struct AIProviderConfig
{
    AIProviderType type = AIProviderType::openai;
    std::optional<QString> apiKey;
    std::optional<QString> baseUrl;
    QString model;
    std::optional<int> maxTokens;
    double temperature = 0.7;
    int timeoutSeconds = 30;
    std::optional<QString> reasoningEffort;
};

} // namespace tavrio
