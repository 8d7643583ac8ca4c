#pragma once

#include "agent/src/agent/adapter/retry_config.h"
#include "agent/src/agent/client/llm_provider.h"

#include "base/json_util.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace agent {

struct LLMOptions
{
    double temperature = 0.7;
    std::optional<int> maxTokens;
    std::optional<double> topP;
    std::optional<QString> reasoningEffort;
    std::optional<QStringList> stop;

    static LLMOptions fromMap(const base::Json &map);
    base::Json toMap() const;
    friend bool operator==(const LLMOptions &, const LLMOptions &) = default;
};

// An employee's model settings in the map form they travel in. The API key
// is a secret: no text form or log line shows it.
struct ProviderConfig
{
    static constexpr const char *kOllamaDefaultBaseUrl = "http://localhost:11434";

    LLMProvider provider = LLMProvider::openai;
    QString model = QStringLiteral("gpt-4o");
    std::optional<QString> apiKey;
    std::optional<QString> baseUrl;
    LLMOptions options;
    std::optional<QString> organization;
    // The compression settings are carried as their map form.
    std::optional<base::Json> compression;
    std::optional<RetryConfig> retry;
    bool streamEnabled = true;
    std::optional<qint64> requestTimeoutMs;
    // A stream that sends no byte for this long has stalled; unset is the clients' default.
    std::optional<qint64> streamIdleTimeoutMs;

    static ProviderConfig fromMap(const base::Json &map);
    base::Json toMap() const;
    // Throws base::InvalidArgumentError with the user-facing text.
    void validate() const;
    QString toString() const;
    const RetryConfig &effectiveRetry() const { return retry ? *retry : RetryConfig::defaults(); }
};

} // namespace agent
