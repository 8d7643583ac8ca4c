#pragma once

#include <QString>

#include <cstdint>

namespace tavrio {

// A colour of four floating channels (alpha, red, green, blue, each 0..1) in
// sRGB, with the arithmetic the themes are defined in: opacity replaces alpha,
// blends interpolate every channel, alpha included.
class ArgbColor final
{
public:
    constexpr ArgbColor() = default;
    constexpr ArgbColor(double a, double r, double g, double b) : _a(a), _r(r), _g(g), _b(b) {}

    // 0xAARRGGBB with exact 8-bit channels.
    static constexpr ArgbColor fromArgb(std::uint32_t argb)
    {
        return ArgbColor(((argb >> 24) & 0xFF) / 255.0, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                         (argb & 0xFF) / 255.0);
    }
    // An opaque 0xRRGGBB at an opacity.
    static constexpr ArgbColor translucent(std::uint32_t rgb, double opacity)
    {
        return fromArgb(0xFF000000u | rgb).withOpacity(opacity);
    }

    constexpr double a() const { return _a; }
    constexpr double r() const { return _r; }
    constexpr double g() const { return _g; }
    constexpr double b() const { return _b; }

    // Channels × 255 to the nearest integer, halves away from zero.
    std::uint32_t argb() const;
    std::uint32_t rgb() const { return argb() & 0xFFFFFFu; }

    constexpr ArgbColor withOpacity(double opacity) const { return ArgbColor(opacity, _r, _g, _b); }

    // b + (a − b) × w per channel, w clamped to [0, 1]: w = 1 gives a.
    static ArgbColor mix(const ArgbColor &a, const ArgbColor &b, double w);
    // a + (b − a) × t per channel, clamped to [0, 1]; t is not clamped.
    static ArgbColor lerp(const ArgbColor &a, const ArgbColor &b, double t);
    // Source-over of this colour onto an opaque base.
    ArgbColor over(const ArgbColor &base) const;

    // sRGB / WCAG 2 relative luminance.
    double luminance() const;
    // 0xFF111111 on colours brighter than 0.54, else white.
    ArgbColor onColor() const;

    // "#RRGGBB" in upper case; alpha dropped.
    QString hex() const;

    friend bool operator==(const ArgbColor &x, const ArgbColor &y) { return x.argb() == y.argb(); }

private:
    double _a = 0, _r = 0, _g = 0, _b = 0;
};

} // namespace tavrio
