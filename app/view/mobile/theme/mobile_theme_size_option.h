#pragma once

#include <QList>
#include <QString>

namespace tavrio {

// One of the sheet's four interface text sizes.
struct ThemeSizeOption
{
    QString title;
    QString description;
    double size;
};

const QList<ThemeSizeOption> &themeSizeOptions();
// The option nearest to the size; of two equally near the smaller one.
const ThemeSizeOption &currentThemeSizeOption(double fontSize);
// "<description> · <size> px", the size as the nearest whole number.
QString themeSizeOptionLine(const ThemeSizeOption &option);
// The size of the "Aa" sample of an option.
double themeSizeSamplePixels(double size);

} // namespace tavrio
