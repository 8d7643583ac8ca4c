#pragma once

#include "agent/src/agent/adapter/provider_config.h"
#include "agent/src/agent/client/llm_chat_client.h"

#include <memory>

class QNetworkAccessManager;

namespace agent {

// The chat capability of a provider configuration; the network manager must
// outlive it.
std::unique_ptr<LlmChatClient> createLlmClient(const ProviderConfig &config, QNetworkAccessManager *network,
                                               bool logRequests = false);

} // namespace agent
