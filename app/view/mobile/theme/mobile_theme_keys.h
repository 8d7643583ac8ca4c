#pragma once

#include <QString>

namespace tavrio::mobile_theme_keys {

// The keys the mobile theme screens write themselves; the theme service keeps its own.
inline const QString scheme = QStringLiteral("theme.mobileScheme");
inline const QString customPalette = QStringLiteral("theme.mobileCustomPalette");
inline const QString darkMode = QStringLiteral("settings.darkMode");
inline const QString fontSize = QStringLiteral("settings.fontSize");
inline const QString themeColor = QStringLiteral("settings.themeColor");
inline const QString enableAnimations = QStringLiteral("settings.enableAnimations");

} // namespace tavrio::mobile_theme_keys
