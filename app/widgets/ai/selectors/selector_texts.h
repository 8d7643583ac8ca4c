/*
 * Display texts for unset or selectable items, plus provider lookups. The texts are inline, so
 * including this in many sources still yields one object per text.
 */
#pragma once

#include "app/service/ai/ai_provider_config.h"

#include <QString>

namespace tavrio::selector_texts {

inline const QString notConfigured = QStringLiteral("未配置");
inline const QString addConfig = QStringLiteral("添加新配置");
inline const QString noModel = QStringLiteral("未指定");
inline const QString chooseProject = QStringLiteral("选择项目");

QString providerLabel(AIProviderType type);
QString providerIcon(AIProviderType type);

} // namespace tavrio::selector_texts
