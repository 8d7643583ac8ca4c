#pragma once

#include "app/service/theme/argb_color.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace tavrio {

// The theme page's named colours, in table order.
struct ThemeColorEntry
{
    QString name;
    std::uint32_t argb;
    QString label; // what assistive tools call the circle
};

const QList<ThemeColorEntry> &themeColorTable();
std::optional<ArgbColor> themeColorByName(const QString &name);
// The table colour nearest by |ΔR| + |ΔG| + |ΔB|; the earlier of equally near ones.
QString nearestThemeColorName(const ArgbColor &color);
int themeColorDistance(const ArgbColor &a, std::uint32_t argb);

// The wallpaper masks; the first, with alpha 0, stands for no mask.
const QList<std::uint32_t> &wallpaperMaskColors();

} // namespace tavrio
