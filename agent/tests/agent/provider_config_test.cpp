/*
 * Checks how a provider configuration is read from a JSON map, written back, validated and
 * printed. Reading fills in defaults that depend on the provider and still accepts older keys, so
 * the cases set present, absent and conflicting keys side by side. The second test takes one
 * object through reading and writing and then strips fields from it, so its later checks depend on
 * the earlier steps.
 */
#include "agent/src/agent/adapter/provider_config.h"

#include "base/error.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

using base::Json;

TEST(ProviderConfigTest, DefaultsPerProviderAndLegacyKeys)
{
    const auto empty = ProviderConfig::fromMap(Json::object());
    EXPECT_EQ(empty.provider, LLMProvider::openai);
    EXPECT_EQ(empty.model, "gpt-4o");
    EXPECT_TRUE(empty.streamEnabled);
    EXPECT_DOUBLE_EQ(empty.options.temperature, 0.7);
    // Compares addresses: with no retry entry the shared defaults object itself is handed out, not
    // an equal copy.
    EXPECT_EQ(&empty.effectiveRetry(), &RetryConfig::defaults());

    // The provider name matches despite its capital letter, and an empty baseUrl counts as absent,
    // so the local default replaces it.
    const auto ollama = ProviderConfig::fromMap(Json{{"provider", "Ollama"}, {"baseUrl", ""}});
    EXPECT_EQ(ollama.provider, LLMProvider::ollama);
    EXPECT_EQ(ollama.model, "llama3");
    EXPECT_EQ(ollama.baseUrl, "http://localhost:11434");
    EXPECT_NO_THROW(ollama.validate());

    EXPECT_FALSE(ProviderConfig::fromMap(Json{{"provider", "deepseek"}}).streamEnabled);
    // An unknown provider name falls back to openai instead of throwing.
    EXPECT_EQ(ProviderConfig::fromMap(Json{{"provider", "nonsense"}}).provider, LLMProvider::openai);
    EXPECT_FALSE(ProviderConfig::fromMap(Json{{"stream", false}}).streamEnabled);
    // A present streamEnabled wins over the older key, even as null.
    EXPECT_TRUE(ProviderConfig::fromMap(Json{{"streamEnabled", nullptr}, {"stream", false}}).streamEnabled);
    // The fraction is dropped before the conversion: 30.9 becomes 30 and then 30000, not 30900.
    EXPECT_EQ(ProviderConfig::fromMap(Json{{"timeoutSeconds", 30.9}}).requestTimeoutMs, 30000);
    // The millisecond key wins when both are present, and its own fraction is cut as well.
    EXPECT_EQ(ProviderConfig::fromMap(Json{{"requestTimeoutMs", 1500.7}, {"timeoutSeconds", 30}}).requestTimeoutMs, 1500);
    EXPECT_EQ(ProviderConfig::fromMap(Json{{"retry", Json{{"maxRetries", 1}}}}).effectiveRetry().maxRetries, 1);
}

TEST(ProviderConfigTest, MapFormOrderValidationAndNoKeyInText)
{
    ProviderConfig c = ProviderConfig::fromMap(
        Json{{"provider", "anthropic"}, {"model", "claude"}, {"apiKey", "sk-secret"}, {"timeoutSeconds", 2},
             {"options", Json{{"temperature", 1}, {"stop", {"x"}}, {"maxTokens", 10}}}});
    const Json m = c.toMap();
    std::vector<std::string> keys;
    for (auto it = m.begin(); it != m.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"provider", "model", "apiKey", "baseUrl", "options", "organization",
                                              "streamEnabled", "requestTimeoutMs"}));
    EXPECT_EQ(m["requestTimeoutMs"], 2000);
    // The integer 1 comes back as 1.0, and maxTokens precedes stop although the input had them the
    // other way round.
    EXPECT_EQ(m["options"].dump(), R"({"temperature":1.0,"maxTokens":10,"stop":["x"]})");
    EXPECT_EQ(ProviderConfig::fromMap(m).toMap(), m);
    EXPECT_EQ(c.toString(), "ProviderConfig(provider: LLMProvider.anthropic, model: claude)");
    EXPECT_FALSE(c.toString().contains("sk-secret"));

    c.apiKey.reset();
    try {
        c.validate();
        FAIL();
    } catch (const base::InvalidArgumentError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("anthropic 需要 apiKey"));
    }
    c.model.clear();
    EXPECT_THROW(c.validate(), base::InvalidArgumentError);
    EXPECT_ANY_THROW(ProviderConfig::fromMap(Json{{"options", Json{{"temperature", "hot"}}}}));
}

} // namespace
} // namespace agent
