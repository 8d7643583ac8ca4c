#pragma once

#include <QColor>

namespace tavrio {

// The colour roles that carry a meaning on the progress page, from the theme.
struct ProgressPalette
{
    bool dark = false;
    QColor background;
    QColor surface;
    QColor subtleFill;
    QColor text;
    QColor muted;
    QColor border;
    QColor accent;
    QColor accentFill;
    QColor danger;
    QColor dangerFill;

    static ProgressPalette of();
};

} // namespace tavrio
