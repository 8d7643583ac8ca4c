#pragma once

#include "app/service/theme/mobile_theme_palette.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tavrio {

struct MobileThemePreset
{
    QString id;
    QString title;
    QString description;
    MobileThemePalette light;
    MobileThemePalette dark;
};

struct MobileCustomColorField
{
    QString key;
    QString label;
};

// A user's custom colours by field key; maps handed in may miss keys or carry others.
using CustomColors = QMap<QString, ArgbColor>;

// The colour presets of the application and the user's own one.
class MobileThemePresets final
{
public:
    static const QList<MobileThemePreset> &presets();
    static const MobileThemePreset &resolve(const QString &id);
    static MobileThemePreset customPreset(const std::optional<CustomColors> &colors = std::nullopt);
    static MobileThemePalette customPaletteFromColors(const CustomColors &colors);

    static const QList<MobileCustomColorField> &customColorFields();
    static const CustomColors &defaultCustomColors();
    // The six keys in field order, missing ones from the defaults. QMap sorts its
    // keys, so the order lives in customColorFields.
    static CustomColors normalizeCustomPalette(const CustomColors &colors);
    static QString encodeCustomPalette(const CustomColors &colors);
    static CustomColors decodeCustomPalette(const std::optional<QString> &text);
    static ArgbColor parseHexColor(const std::optional<QString> &text, const ArgbColor &fallback);
    static QString colorToHex(const ArgbColor &color) { return color.hex(); }
};

} // namespace tavrio
