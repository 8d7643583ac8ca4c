/*
 * Turns task attributes into QColor values through the shared tag palette and builds the
 * input-field style from the theme's tokens.
 */
#include "app/view/desktop/task/task_colors.h"

namespace tavrio {

QColor ZoltTaskUtils::difficultyColor(qint64 level)
{
    return QColor::fromRgba(task_tag_colors::difficulty(level));
}

QColor ZoltTaskUtils::importanceUrgencyColor(bool important, bool urgent)
{
    return QColor::fromRgba(task_tag_colors::importanceUrgency(important, urgent));
}

FieldStyle DesktopTaskColors::fieldDecoration(const DesktopLayoutTokens &tokens)
{
    FieldStyle style;
    style.padding = QMargins(10, 8, 10, 8);
    style.radius = 8;
    style.fill = tokens.neutralSurfaceMixColor(0.9);
    style.outline = tokens.neutralLineColor(0.12);
    // The focus outline is the primary colour at 52% opacity; the alpha is set on a copy.
    QColor focused = tokens.primaryColor();
    focused.setAlphaF(0.52);
    style.focusedOutline = focused;
    return style;
}

} // namespace tavrio
