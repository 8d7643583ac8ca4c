#include "app/service/ai/ai_connection_tester.h"

#include "app/service/ai/ai_config_service.h"

#include "agent/src/agent/client/anthropic_chat_client.h"
#include "agent/src/agent/client/ollama_chat_client.h"
#include "agent/src/agent/client/openai_chat_client.h"
#include "base/error.h"

#include <QNetworkAccessManager>

namespace tavrio {

namespace {

bool empty(const std::optional<QString> &text) { return !text || text->isEmpty(); }

std::unique_ptr<agent::LlmChatClient> buildClient(const AIProviderConfig &c, const QString &model,
                                                  QNetworkAccessManager *network)
{
    agent::LlmClientSettings s;
    s.model = model;
    if (c.type == AIProviderType::ollama) {
        s.baseUrl = empty(c.baseUrl) ? QString::fromLatin1(agent::OllamaChatClient::kDefaultBaseUrl) : *c.baseUrl;
        return std::make_unique<agent::OllamaChatClient>(s, network);
    }
    s.apiKey = c.apiKey.value_or(QString());
    s.temperature = 0.7;
    s.maxTokens = 1024;
    if (!empty(c.baseUrl))
        s.baseUrl = c.baseUrl;
    switch (c.type) {
    case AIProviderType::anthropic:
        return std::make_unique<agent::AnthropicChatClient>(s, network);
    case AIProviderType::deepseek:
        return std::make_unique<agent::OpenAiChatClient>(s, network, false,
                                                         QString::fromLatin1(agent::OpenAiChatClient::kDeepSeekBaseUrl));
    default:
        return std::make_unique<agent::OpenAiChatClient>(s, network, false);
    }
}

} // namespace

QString AIConnectionTestResult::toString() const
{
    return QStringLiteral("AIConnectionTestResult(success: ") + (success ? QStringLiteral("true") : QStringLiteral("false"))
           + QStringLiteral(", message: ") + message + u')';
}

QCoro::Task<AIConnectionTestResult> AIConnectionTester::testFromConfigInfo(AIConfigInfo info, bool validate)
{
    if (validate && !AIConfigService::validateConfig(info))
        co_return AIConnectionTestResult{false, QStringLiteral("配置验证失败，请检查必填项")};
    co_return co_await testFromProviderConfig(info.toProviderConfig());
}

QCoro::Task<AIConnectionTestResult> AIConnectionTester::testFromProviderConfig(AIProviderConfig config)
{
    const QString model = config.model.isEmpty() ? defaultModelFor(config.type) : config.model;
    if (config.type == AIProviderType::ollama && empty(config.baseUrl))
        co_return AIConnectionTestResult{false, QStringLiteral("Ollama服务地址未设置")};
    if (config.type != AIProviderType::ollama && empty(config.apiKey))
        co_return AIConnectionTestResult{false, QStringLiteral("API密钥未设置")};
    QString failure;
    try {
        QNetworkAccessManager network;
        const auto client = buildClient(config, model, &network);
        const agent::LlmResponse r = co_await client->streamChat({agent::LlmMessage::user(QStringLiteral("hello"))}, {},
                                                                 [](const agent::LlmStreamEvent &) {},
                                                                 agent::AbortHandle());
        if (!r.text.isEmpty())
            co_return AIConnectionTestResult{true, QStringLiteral("连接成功，模型响应正常")};
        co_return AIConnectionTestResult{false, QStringLiteral("API返回空响应")};
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    co_return AIConnectionTestResult{false, QStringLiteral("连接测试失败: ") + failure};
}

} // namespace tavrio
