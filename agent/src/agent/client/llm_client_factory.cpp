/*
 * Builds the chat client for a provider configuration by copying its options into one settings
 * struct and choosing the class by provider. OpenAI and DeepSeek share OpenAiChatClient, the
 * latter with its own base address and log name. The names given by llmClientKind follow the same
 * choice, so a new provider needs a case in both switches.
 */
#include "agent/src/agent/client/llm_client_factory.h"

#include "agent/src/agent/client/anthropic_chat_client.h"
#include "agent/src/agent/client/google_chat_client.h"
#include "agent/src/agent/client/ollama_chat_client.h"
#include "agent/src/agent/client/openai_chat_client.h"

namespace agent {

// Matching ignores case: "High" gives "high". An unknown word is dropped rather than passed on, so
// createLlmClient leaves the effort unset.
std::optional<QString> recognisedReasoningEffort(const std::optional<QString> &effort)
{
    if (!effort)
        return std::nullopt;
    const QString lower = effort->toLower();
    static const QStringList known{QStringLiteral("minimal"), QStringLiteral("low"), QStringLiteral("medium"),
                                   QStringLiteral("high"), QStringLiteral("xhigh")};
    if (known.contains(lower))
        return lower;
    return std::nullopt;
}

QString llmClientKind(LLMProvider provider)
{
    switch (provider) {
    case LLMProvider::anthropic: return QStringLiteral("AnthropicChatClient");
    case LLMProvider::google: return QStringLiteral("GoogleChatClient");
    case LLMProvider::ollama: return QStringLiteral("OllamaChatClient");
    case LLMProvider::deepseek: return QStringLiteral("DeepSeekChatClient");
    // OpenAI leaves the switch for the return below, which also gives a value outside the enum a
    // result.
    case LLMProvider::openai: break;
    }
    return QStringLiteral("OpenAiChatClient");
}

std::unique_ptr<LlmChatClient> createLlmClient(const ProviderConfig &config, QNetworkAccessManager *network, bool logRequests, bool reasoning)
{
    LlmClientSettings s;
    s.model = config.model;
    s.apiKey = config.apiKey;
    s.baseUrl = config.baseUrl;
    s.temperature = config.options.temperature;
    s.maxTokens = config.options.maxTokens;
    s.topP = config.options.topP;
    s.stop = config.options.stop;
    s.logRequests = logRequests;
    s.requestTimeoutMs = config.requestTimeoutMs;
    // Without a configured limit a silent stream gets the default of 120000 ms, so the idle bound
    // has a value either way; the whole-request timeout may stay unset.
    s.idleTimeoutMs = config.streamIdleTimeoutMs.value_or(kDefaultIdleTimeoutMs);
    s.reasoning = reasoning;
    s.reasoningEffort = recognisedReasoningEffort(config.options.reasoningEffort);
    switch (config.provider) {
    case LLMProvider::anthropic: return std::make_unique<AnthropicChatClient>(s, network);
    case LLMProvider::google: return std::make_unique<GoogleChatClient>(s, network);
    case LLMProvider::ollama: return std::make_unique<OllamaChatClient>(s, network);
    case LLMProvider::deepseek:
        // The name passed here must match the one llmClientKind returns for DeepSeek, or log lines
        // would disagree.
        return std::make_unique<OpenAiChatClient>(s, network, config.streamEnabled,
                                                  QString::fromLatin1(OpenAiChatClient::kDeepSeekBaseUrl),
                                                  QStringLiteral("DeepSeekChatClient"));
    case LLMProvider::openai: break;
    }
    return std::make_unique<OpenAiChatClient>(s, network, config.streamEnabled);
}

} // namespace agent
