/*
 * Holds the fixed list of model platforms the configuration forms offer and finds the one a
 * configuration belongs to. The list is built once on first use, and the other lookups walk it in
 * its order: two of them filter it, one finds the custom entry. Matching compares the protocol and
 * the normalized endpoint, and falls back on the custom entry when the caller needs some preset in
 * any case.
 */
#include "app/service/ai/ai_platform_presets.h"

namespace tavrio {

namespace {

using T = AIProviderType;

AIPlatformPreset preset(const char *id, const char *name, const char *description, T type, const char *baseUrl,
                        const char *defaultModel, QStringList models, bool requiresKey, const char *hint, quint32 color,
                        const char *icon, bool recommended, bool custom, const char *topUp)
{
    // Null stands for no value; an empty string would give an optional that holds an empty text.
    const auto opt = [](const char *s) { return s ? std::optional(QString::fromUtf8(s)) : std::nullopt; };
    return AIPlatformPreset{QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(description), type,
                            opt(baseUrl), QString::fromUtf8(defaultModel), std::move(models), requiresKey,
                            QString::fromUtf8(hint), color, QString::fromUtf8(icon), recommended, custom, opt(topUp)};
}

// The order here is the order the getters return: eight recommended platforms, five further ones,
// then the custom one. Ids must stay unique, since presets compare and hash by id alone. Of two
// entries with the same type and endpoint, matchPreset would find only the earlier. The custom
// entry stays last because custom() falls back on the last one.
QList<AIPlatformPreset> build()
{
    return {
        preset("deepseek", "DeepSeek", "DeepSeek V4 高性价比模型", T::deepseek, "https://api.deepseek.com",
               "deepseek-v4-flash", {"deepseek-v4-flash", "deepseek-v4-pro"}, true, "sk-...", 0xFF4D6BFE,
               "auto_graph", true, false, "https://platform.deepseek.com/top_up"),
        preset("zhipu", "智谱", "GLM-5 系列国产大模型", T::anthropic, "https://open.bigmodel.cn/api/anthropic", "glm-5.1",
               {"glm-5.1", "glm-5.0", "glm-5-turbo", "glm-4.7"}, true, "输入智谱 API Key", 0xFF4F6EF7, "hub", true,
               false, "https://bigmodel.cn/claude-code"),
        preset("volcengine", "字节·火山方舟", "多模型聚合 Coding Plan", T::anthropic,
               "https://ark.cn-beijing.volces.com/api/coding", "doubao-seed-2.0-code",
               {"doubao-seed-2.0-code", "doubao-seed-2.0-pro", "doubao-seed-2.0-lite", "doubao-seed-code",
                "minimax-latest", "glm-5.1", "glm-4.7", "deepseek-v3.2", "kimi-k2.6", "kimi-k2.5"},
               true, "输入火山方舟 API Key", 0xFF3370FF, "rocket_launch", true, false,
               "https://www.volcengine.com/activity/codingplan"),
        preset("tencent_cloud", "腾讯云", "Token Plan 多模型选择", T::openai, "https://api.lkeap.cloud.tencent.com/coding/v3",
               "Tencent HY 2.0 Instruct",
               {"Tencent Hy 2.0 Instruct", "Kimi-K2.5", "GLM-5.1", "GLM-5", "MiniMax-M2.7", "MiniMax-M2.5"}, true,
               "输入腾讯云 API Key", 0xFF006EFF, "cloud", true, false, "https://cloud.tencent.com/act/pro/codingplan"),
        preset("xfyun", "讯飞星辰", "Astron Code 编程模型", T::anthropic,
               "https://maas-coding-api.cn-huabei-1.xf-yun.com/anthropic", "astron-code-latest", {"astron-code-latest"},
               true, "输入讯飞星辰 API Key", 0xFFE63946, "mic", true, false, "https://maas.xfyun.cn/"),
        preset("xiaomi", "小米", "MiMo V2 Pro 编程模型", T::openai, "https://api.xiaomimimo.com/v1", "mimo-v2-pro",
               {"mimo-v2-pro"}, true, "输入小米 API Key", 0xFFFF6900, "phone_android", true, false,
               "https://platform.xiaomimimo.com/"),
        preset("kimi", "Kimi", "Kimi for Coding", T::anthropic, "https://api.kimi.com/coding", "kimi-for-coding",
               {"kimi-for-coding"}, true, "输入 Kimi API Key", 0xFF1A1A2E, "brightness_2", true, false,
               "https://www.kimi.com/coding"),
        preset("minimax", "MiniMax", "MiniMax M2.7 模型", T::anthropic, "https://api.minimaxi.com/anthropic",
               "MiniMax-M2.7", {"MiniMax-M2.7"}, true, "输入 MiniMax API Key", 0xFF7C3AED, "bubble_chart", true, false,
               "https://platform.minimaxi.com/"),
        preset("baidu_qianfan", "百度千帆", "千帆 Coding Plan 多模型", T::anthropic,
               "https://qianfan.baidubce.com/anthropic/coding", "Kimi-K2.5",
               {"Kimi-K2.5", "DeepSeek-V3.2", "GLM-5", "MiniMax-M2.5", "ERNIE-4.5-Turbo-20260402"}, true,
               "输入百度千帆 API Key", 0xFF2932E1, "search", false, false, "https://cloud.baidu.com/product/codingplan.html"),
        preset("jdcloud", "京东云", "京东云 Coding Plan", T::anthropic, "https://modelservice.jdcloud.com/coding/anthropic",
               "DeepSeek-V3.2",
               {"DeepSeek-V3.2", "GLM-5", "GLM-4.7", "MiniMax-M2.5", "Kimi-K2.5", "Kimi-K2-Turbo", "Qwen3-Coder"}, true,
               "输入京东云 API Key", 0xFFE23D3D, "local_shipping", false, false, "https://www.jdcloud.com/cn/pages/codingplan"),
        preset("infini_ai", "无问芯穹", "Infini AI 多模型平台", T::anthropic, "https://cloud.infini-ai.com/maas/coding",
               "deepseek-v3.2",
               {"deepseek-v3.2", "deepseek-v3.2-thinking", "kimi-k2.5", "minimax-m2.1", "minimax-m2.5", "minimax-m2.7",
                "glm-4.7", "glm-5", "glm-5.1"},
               true, "输入无问芯穹 API Key", 0xFF00BFA5, "all_inclusive", false, false, "https://cloud.infini-ai.com/"),
        preset("aliyun_bailian", "阿里云百炼", "百炼 Coding Plan", T::openai, "https://coding.dashscope.aliyuncs.com/v1",
               "qwen3.6-plus", {"qwen3.6-plus", "kimi-k2.5", "glm-5", "MiniMax-M2.5"}, true,
               "输入阿里云 DashScope API Key", 0xFF6F42C1, "cloud_queue", false, false, nullptr),
        preset("ollama", "Ollama", "本地部署开源模型", T::ollama, "http://localhost:11434", "llama3",
               {"llama3", "qwen2", "glm4", "mistral", "codellama"}, false, "", 0xFF336791, "computer", false, false,
               nullptr),
        preset("custom", "自定义平台", "自由配置任意 OpenAI 兼容 API", T::openai, nullptr, "", {}, true, "输入 API Key",
               0xFF9E9E9E, "settings", false, true, nullptr),
    };
}

} // namespace

const QList<AIPlatformPreset> &AIPlatformRegistry::all()
{
    // Initialized once on the first call, even with several threads; the reference holds until the
    // program ends, and so does the one custom() returns.
    static const QList<AIPlatformPreset> presets = build();
    return presets;
}

QList<AIPlatformPreset> AIPlatformRegistry::getRecommended()
{
    QList<AIPlatformPreset> out;
    for (const AIPlatformPreset &p : all())
        if (p.isRecommended)
            out.append(p);
    return out;
}

// Gives what getRecommended leaves out, except the custom entry, which a caller fetches through
// custom(). An entry flagged both recommended and custom would show up there, not here.
QList<AIPlatformPreset> AIPlatformRegistry::getMore()
{
    QList<AIPlatformPreset> out;
    for (const AIPlatformPreset &p : all())
        if (!p.isRecommended && !p.isCustom)
            out.append(p);
    return out;
}

const AIPlatformPreset &AIPlatformRegistry::custom()
{
    for (const AIPlatformPreset &p : all())
        if (p.isCustom)
            return p;
    // Reached only if no entry is flagged custom; the list must not be empty for last().
    return all().last();
}

// Gives a form for comparing, not for requests: the path is lowered too, which can matter to a
// server. " Host/V1// " becomes "host/v1", and a text of slashes alone becomes empty.
QString AIPlatformRegistry::normalizeUrl(const QString &url)
{
    QString u = url.trimmed().toLower();
    while (u.endsWith(u'/'))
        u.chop(1);
    return u;
}

// The type must fit as well as the endpoint: DeepSeek's own endpoint with type openai matches
// nothing, as its preset has type deepseek.
std::optional<AIPlatformPreset> AIPlatformRegistry::matchPreset(AIProviderType type,
                                                               const std::optional<QString> &baseUrl)
{
    // A text of blanks passes this test but normalizes to an empty one, which no listed endpoint
    // equals.
    if (!baseUrl || baseUrl->isEmpty())
        return std::nullopt;
    const QString wanted = normalizeUrl(*baseUrl);
    // The custom entry is skipped because it stands for every endpoint not listed; baseUrl is
    // tested before it is read, since a preset may have none.
    for (const AIPlatformPreset &p : all())
        if (!p.isCustom && p.providerType == type && p.baseUrl && normalizeUrl(*p.baseUrl) == wanted)
            return p;
    return std::nullopt;
}

// Returns a copy in both cases, so the result does not depend on the shared list.
AIPlatformPreset AIPlatformRegistry::matchPresetOrCustom(AIProviderType type, const std::optional<QString> &baseUrl)
{
    return matchPreset(type, baseUrl).value_or(custom());
}

} // namespace tavrio
