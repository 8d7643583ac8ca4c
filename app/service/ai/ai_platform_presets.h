#pragma once

#include "app/service/ai/ai_provider_config.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

// A model platform the configuration forms offer.
struct AIPlatformPreset
{
    QString id;
    QString name;
    QString description;
    AIProviderType providerType = AIProviderType::openai;
    std::optional<QString> baseUrl;
    QString defaultModel;
    QStringList models;
    bool requiresApiKey = true;
    QString apiKeyHint;
    quint32 color = 0;
    QString icon; // Material Design icon name
    bool isRecommended = false;
    bool isCustom = false;
    std::optional<QString> topUpUrl;

    QString autoName() const { return name + QStringLiteral(" · ") + defaultModel; }
    friend bool operator==(const AIPlatformPreset &a, const AIPlatformPreset &b) { return a.id == b.id; }
};

inline size_t qHash(const AIPlatformPreset &preset, size_t seed = 0) { return qHash(preset.id, seed); }

class AIPlatformRegistry final
{
public:
    static const QList<AIPlatformPreset> &all();
    static QList<AIPlatformPreset> getRecommended();
    static QList<AIPlatformPreset> getMore();
    static const AIPlatformPreset &custom();
    // The preset of the same protocol and endpoint; the model and key play no part.
    static std::optional<AIPlatformPreset> matchPreset(AIProviderType type, const std::optional<QString> &baseUrl);
    static AIPlatformPreset matchPresetOrCustom(AIProviderType type, const std::optional<QString> &baseUrl);
    static QString normalizeUrl(const QString &url);
};

} // namespace tavrio
