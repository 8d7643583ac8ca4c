#pragma once

#include <QColor>

namespace tavrio {

// The colours of the page background patterns: a faint grey that follows
// light and dark mode only, over a clear background.
struct PatternStyle
{
    QColor pattern;
    QColor background;

    static PatternStyle forBrightness(bool dark);
};

} // namespace tavrio
