/*
 * Turns an AI provider type into its display name and its icon name. Both functions are plain
 * lookups without state, so they can be called from anywhere.
 */
#include "app/widgets/ai/selectors/selector_texts.h"

namespace tavrio::selector_texts {

QString providerLabel(AIProviderType type)
{
    switch (type) {
    case AIProviderType::anthropic: return QStringLiteral("Anthropic");
    case AIProviderType::ollama: return QStringLiteral("Ollama");
    case AIProviderType::deepseek: return QStringLiteral("DeepSeek");
    // Leaves the switch for the shared return below, which also serves a value outside the enum.
    case AIProviderType::openai: break;
    }
    return QStringLiteral("OpenAI");
}

QString providerIcon(AIProviderType type)
{
    switch (type) {
    case AIProviderType::anthropic: return QStringLiteral("psychology");
    case AIProviderType::ollama: return QStringLiteral("computer");
    case AIProviderType::deepseek: return QStringLiteral("auto_graph");
    case AIProviderType::openai: break;
    }
    return QStringLiteral("auto_awesome");
}

} // namespace tavrio::selector_texts
