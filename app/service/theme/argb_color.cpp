#include "app/service/theme/argb_color.h"

#include <algorithm>
#include <cmath>

namespace tavrio {

namespace {

std::uint32_t byte(double channel)
{
    return std::uint32_t(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0));
}

double linear(double v)
{
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

} // namespace

std::uint32_t ArgbColor::argb() const
{
    return (byte(_a) << 24) | (byte(_r) << 16) | (byte(_g) << 8) | byte(_b);
}

ArgbColor ArgbColor::mix(const ArgbColor &a, const ArgbColor &b, double w)
{
    w = std::clamp(w, 0.0, 1.0);
    auto f = [w](double x, double y) { return y + (x - y) * w; };
    return ArgbColor(f(a._a, b._a), f(a._r, b._r), f(a._g, b._g), f(a._b, b._b));
}

ArgbColor ArgbColor::lerp(const ArgbColor &a, const ArgbColor &b, double t)
{
    auto f = [t](double x, double y) { return std::clamp(x + (y - x) * t, 0.0, 1.0); };
    return ArgbColor(f(a._a, b._a), f(a._r, b._r), f(a._g, b._g), f(a._b, b._b));
}

ArgbColor ArgbColor::over(const ArgbColor &base) const
{
    const double alpha = _a + base._a * (1 - _a);
    if (alpha <= 0)
        return ArgbColor();
    auto f = [&](double top, double bottom) { return (top * _a + bottom * base._a * (1 - _a)) / alpha; };
    return ArgbColor(alpha, f(_r, base._r), f(_g, base._g), f(_b, base._b));
}

double ArgbColor::luminance() const
{
    return 0.2126 * linear(_r) + 0.7152 * linear(_g) + 0.0722 * linear(_b);
}

ArgbColor ArgbColor::onColor() const
{
    return luminance() > 0.54 ? fromArgb(0xFF111111) : fromArgb(0xFFFFFFFF);
}

QString ArgbColor::hex() const
{
    return QStringLiteral("#%1").arg(rgb(), 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace tavrio
