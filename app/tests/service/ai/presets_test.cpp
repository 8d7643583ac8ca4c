/*
 * Checks the catalogue of AI platform presets and the lookup that maps a provider type and an
 * endpoint to one of them. The first test fixes the order, the two display groups and the default
 * names; the second runs a table of type and URL pairs through both lookups. Both index into the
 * catalogue by position, so reordering it means changing them.
 */
#include "app/service/ai/ai_platform_presets.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tavrio;

TEST(AIPlatformPresetsTest, CatalogueOrderAndGroups)
{
    QStringList ids;
    for (const AIPlatformPreset &p : AIPlatformRegistry::all())
        ids.append(p.id);
    EXPECT_EQ(ids, (QStringList{"deepseek", "zhipu", "volcengine", "tencent_cloud", "xfyun", "xiaomi", "kimi", "minimax",
                                "baidu_qianfan", "jdcloud", "infini_ai", "aliyun_bailian", "ollama", "custom"}));
    const auto recommended = AIPlatformRegistry::getRecommended();
    const auto more = AIPlatformRegistry::getMore();
    EXPECT_EQ(recommended.size(), 8);
    EXPECT_EQ(more.size(), 5);
    EXPECT_EQ(more.last().id, "ollama");
    // A set drops duplicates, so 8 recommended, 5 more and the custom one reach 14 only when the
    // two groups do not overlap.
    QSet<AIPlatformPreset> covered(recommended.begin(), recommended.end());
    covered.unite(QSet<AIPlatformPreset>(more.begin(), more.end()));
    EXPECT_FALSE(covered.contains(AIPlatformRegistry::custom()));
    covered.insert(AIPlatformRegistry::custom());
    EXPECT_EQ(covered.size(), 14);

    const AIPlatformPreset &deepseek = AIPlatformRegistry::all().first();
    EXPECT_EQ(deepseek.autoName(), "DeepSeek · deepseek-v4-flash");
    EXPECT_EQ(AIPlatformRegistry::custom().autoName(), "自定义平台 · ");
    EXPECT_EQ(AIPlatformRegistry::all()[3].defaultModel, "Tencent HY 2.0 Instruct");
    EXPECT_EQ(AIPlatformRegistry::all()[3].models.first(), "Tencent Hy 2.0 Instruct");
    for (const AIPlatformPreset &p : AIPlatformRegistry::all())
        EXPECT_EQ(p.baseUrl.has_value(), !p.isCustom) << p.id.toStdString();
}

TEST(AIPlatformPresetsTest, MatchesByProtocolAndNormalisedEndpoint)
{
    // Index 1 is zhipu in the order checked above; the dereference needs a preset that has a base
    // URL, which custom lacks.
    const QString zhipu = *AIPlatformRegistry::all()[1].baseUrl;
    struct Case { AIProviderType type; std::optional<QString> url; const char *preset; };
    const Case cases[] = {
        {AIProviderType::anthropic, zhipu, "zhipu"},
        {AIProviderType::anthropic, "  " + zhipu.toUpper() + "///  ", "zhipu"},
        {AIProviderType::openai, zhipu, nullptr},
        {AIProviderType::deepseek, std::nullopt, nullptr},
        {AIProviderType::deepseek, QString(), nullptr},
        {AIProviderType::ollama, QStringLiteral("http://LOCALHOST:11434/"), "ollama"},
    };
    for (const Case &c : cases) {
        // No match and a null expected preset both turn into an empty string, so one comparison
        // covers both outcomes, while matchPresetOrCustom must give custom for the same input.
        const auto match = AIPlatformRegistry::matchPreset(c.type, c.url);
        EXPECT_EQ(match ? match->id : QString(), c.preset ? QString::fromLatin1(c.preset) : QString())
            << c.url.value_or("none").toStdString();
        EXPECT_EQ(AIPlatformRegistry::matchPresetOrCustom(c.type, c.url).id,
                  c.preset ? QString::fromLatin1(c.preset) : QStringLiteral("custom"));
    }
}
