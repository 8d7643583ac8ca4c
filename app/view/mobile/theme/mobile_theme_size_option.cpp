/*
 * Keeps the fixed table of text sizes and maps a size from elsewhere onto it, so a value that
 * matches no entry still selects a row.
 */
#include "app/view/mobile/theme/mobile_theme_size_option.h"

#include <algorithm>
#include <cmath>

namespace tavrio {

const QList<ThemeSizeOption> &themeSizeOptions()
{
    static const QList<ThemeSizeOption> options = {
        {QStringLiteral("紧凑"), QStringLiteral("更高信息密度"), 14},
        {QStringLiteral("标准"), QStringLiteral("设计稿默认尺寸"), 16},
        {QStringLiteral("舒展"), QStringLiteral("更轻松的阅读节奏"), 18},
        {QStringLiteral("大号"), QStringLiteral("更醒目的文字层级"), 20},
    };
    return options;
}

const ThemeSizeOption &currentThemeSizeOption(double fontSize)
{
    const auto &options = themeSizeOptions();
    int best = 0;
    // The strict comparison lets the earlier entry win a tie: 15 lies 1 away from both 14 and 16
    // and stays at 14.
    for (int i = 1; i < options.size(); ++i) {
        if (std::abs(options[i].size - fontSize) < std::abs(options[best].size - fontSize))
            best = i;
    }
    return options[best];
}

QString themeSizeOptionLine(const ThemeSizeOption &option)
{
    return option.description + QStringLiteral(" · ") + QString::number(qint64(std::llround(option.size)))
           + QStringLiteral(" px");
}

double themeSizeSamplePixels(double size)
{
    // Two pixels below the option, held within 11 to 18: 14 gives 12, 20 gives 18.
    return std::clamp(size - 2, 11.0, 18.0);
}

} // namespace tavrio
