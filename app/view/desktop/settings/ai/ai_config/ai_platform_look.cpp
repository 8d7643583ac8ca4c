#include "app/view/desktop/settings/ai/ai_config/ai_platform_look.h"

#include "app/service/ai/ai_platform_presets.h"

namespace tavrio {

AIPlatformLook AIPlatformLook::of(const AIConfigInfo &config)
{
    const AIPlatformPreset preset = AIPlatformRegistry::matchPresetOrCustom(config.type, config.baseUrl);
    if (!preset.isCustom)
        return {preset.name, QColor::fromRgba(preset.color), preset.icon};
    const QString icon = AIPlatformRegistry::custom().icon;
    switch (config.type) {
    case AIProviderType::anthropic: return {QStringLiteral("Anthropic"), QColor::fromRgba(0xFFCC785C), icon};
    case AIProviderType::ollama: return {QStringLiteral("Ollama"), QColor::fromRgba(0xFF336791), icon};
    case AIProviderType::deepseek: return {QStringLiteral("DeepSeek"), QColor::fromRgba(0xFF4D6BFE), icon};
    case AIProviderType::openai: break;
    }
    return {QStringLiteral("OpenAI"), QColor::fromRgba(0xFF10A37F), icon};
}

} // namespace tavrio
