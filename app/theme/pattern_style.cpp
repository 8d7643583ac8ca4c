#include "app/theme/pattern_style.h"

namespace tavrio {

PatternStyle PatternStyle::forBrightness(bool dark)
{
    // Material grey 800 at 15 % on dark, grey 300 at 20 % on light.
    QColor pattern = dark ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0);
    pattern.setAlphaF(dark ? 0.15f : 0.2f);
    return {pattern, QColor(0, 0, 0, 0)};
}

} // namespace tavrio
