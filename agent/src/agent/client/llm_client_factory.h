#pragma once

#include "agent/src/agent/adapter/provider_config.h"
#include "agent/src/agent/client/llm_chat_client.h"

#include <memory>

class QNetworkAccessManager;

namespace agent {

// The chat capability of a provider configuration; the network manager must
// outlive it.
std::unique_ptr<LlmChatClient> createLlmClient(const ProviderConfig &config, QNetworkAccessManager *network,
                                               bool logRequests = false, bool reasoning = false);

// The effort lower-cased when it is one the clients know, otherwise nothing.
std::optional<QString> recognisedReasoningEffort(const std::optional<QString> &effort);

// The client kind a provider gets, as its log lines name it.
QString llmClientKind(LLMProvider provider);

} // namespace agent
