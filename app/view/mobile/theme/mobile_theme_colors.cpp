/*
 * Holds two fixed colour lists and converts between names and colours. A name needs an exact
 * match, while an arbitrary colour maps to the closest entry, so a table colour converts back to
 * its own name.
 */
#include "app/view/mobile/theme/mobile_theme_colors.h"

#include <cstdlib>

namespace tavrio {

const QList<ThemeColorEntry> &themeColorTable()
{
    // Built on the first call and kept until exit, so the returned reference stays valid.
    // nearestThemeColorName needs at least one entry here, and the order settles its ties.
    static const QList<ThemeColorEntry> table = {
        {QStringLiteral("blue"), 0xFF2196F3, QStringLiteral("蓝色")},
        {QStringLiteral("green"), 0xFF4CAF50, QStringLiteral("绿色")},
        {QStringLiteral("purple"), 0xFF9C27B0, QStringLiteral("紫色")},
        {QStringLiteral("orange"), 0xFFFF9800, QStringLiteral("橙色")},
        {QStringLiteral("red"), 0xFFF44336, QStringLiteral("红色")},
        {QStringLiteral("pink"), 0xFFE91E63, QStringLiteral("粉色")},
        {QStringLiteral("teal"), 0xFF009688, QStringLiteral("蓝绿色")},
        {QStringLiteral("cyan"), 0xFF00BCD4, QStringLiteral("青色")},
        {QStringLiteral("indigo"), 0xFF3F51B5, QStringLiteral("靛蓝色")},
        {QStringLiteral("amber"), 0xFFFFC107, QStringLiteral("琥珀色")},
        {QStringLiteral("black"), 0xFF212121, QStringLiteral("黑色")},
        {QStringLiteral("grey"), 0xFF757575, QStringLiteral("灰色")},
        {QStringLiteral("white"), 0xFFFAFAFA, QStringLiteral("白色")},
    };
    return table;
}

// The match is case-sensitive; an unknown name gives nullopt.
std::optional<ArgbColor> themeColorByName(const QString &name)
{
    for (const ThemeColorEntry &entry : themeColorTable()) {
        if (entry.name == name)
            return ArgbColor::fromArgb(entry.argb);
    }
    return std::nullopt;
}

int themeColorDistance(const ArgbColor &a, std::uint32_t argb)
{
    const std::uint32_t x = a.argb();
    int sum = 0;
    // Alpha is left out, so the sum runs from 0 to 765. The casts to int come before the
    // subtraction, which would wrap on unsigned values.
    for (int shift : {16, 8, 0})
        sum += std::abs(int((x >> shift) & 0xFF) - int((argb >> shift) & 0xFF));
    return sum;
}

QString nearestThemeColorName(const ArgbColor &color)
{
    const auto &table = themeColorTable();
    int best = 0;
    int bestDistance = themeColorDistance(color, table.first().argb);
    for (int i = 1; i < table.size(); ++i) {
        const int d = themeColorDistance(color, table[i].argb);
        // Strictly less keeps the earlier entry on a tie. For #2F7ED8, blue scores 14 + 24 + 27 =
        // 65 and indigo 16 + 45 + 35 = 96, so blue stays.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return table[best].name;
}

const QList<std::uint32_t> &wallpaperMaskColors()
{
    // Values are 0xAARRGGBB: 0x80 is about half opaque, 0x60 about 38 %.
    static const QList<std::uint32_t> colors = {0x00FFFFFF, 0x80FFFFFF, 0x80000000, 0x80E3F2FD,
                                                0x80F5F5F5, 0x60FFFFFF, 0x60000000};
    return colors;
}

} // namespace tavrio
