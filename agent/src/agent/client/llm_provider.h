/*
 * Lists the providers; their order indexes the name table, so change both together.
 */
#pragma once

#include <QString>

#include <optional>

namespace agent {

enum class LLMProvider { openai, anthropic, google, ollama, deepseek };

QString llmProviderName(LLMProvider provider);
std::optional<LLMProvider> llmProviderFromName(const QString &name);

} // namespace agent
