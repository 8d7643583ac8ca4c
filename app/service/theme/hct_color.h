#pragma once

#include <cstdint>

namespace tavrio {

// A colour in hue, chroma and tone: CAM16 hue and chroma under the standard
// viewing conditions, with L* as tone. The basis of the dynamic colour schemes.
class HctColor final
{
public:
    static HctColor fromArgb(std::uint32_t argb);
    // The sRGB colour nearest to the request: the tone is kept, and the chroma
    // is the most that sRGB holds at that hue and tone when less than asked.
    static HctColor from(double hue, double chroma, double tone);

    double hue() const { return _hue; }
    double chroma() const { return _chroma; }
    double tone() const { return _tone; }
    std::uint32_t argb() const { return _argb; }

private:
    double _hue = 0;
    double _chroma = 0;
    double _tone = 0;
    std::uint32_t _argb = 0;
};

// All tones of one hue and chroma.
class TonalPalette final
{
public:
    TonalPalette(double hue, double chroma) : _hue(hue), _chroma(chroma) {}
    std::uint32_t tone(double tone) const { return HctColor::from(_hue, _chroma, tone).argb(); }
    double hue() const { return _hue; }
    double chroma() const { return _chroma; }

private:
    double _hue;
    double _chroma;
};

} // namespace tavrio
