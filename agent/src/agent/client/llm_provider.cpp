/*
 * Converts providers to their lower-case names and back through one table.
 */
#include "agent/src/agent/client/llm_provider.h"

#include <array>

namespace agent {

namespace {

// Indexed by the enum's value, so the order must match: google is 2 in both.
constexpr std::array<const char *, 5> kNames{"openai", "anthropic", "google", "ollama", "deepseek"};

} // namespace

QString llmProviderName(LLMProvider provider)
{
    return QString::fromLatin1(kNames[size_t(provider)]);
}

std::optional<LLMProvider> llmProviderFromName(const QString &name)
{
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == QLatin1String(kNames[i]))
            return LLMProvider(i);
    return std::nullopt;
}

} // namespace agent
