#include "app/view/desktop/task/task_colors.h"

namespace tavrio {

QColor ZoltTaskUtils::difficultyColor(qint64 level)
{
    const qint64 count = qint64(difficultColors.size());
    const qint64 index = (((level - 1) % count) + count) % count;
    return QColor::fromRgba(difficultColors[std::size_t(index)]);
}

QColor ZoltTaskUtils::importanceUrgencyColor(bool important, bool urgent)
{
    std::size_t index = 0;
    if (important && urgent)
        index = 4;
    else if (urgent)
        index = 3;
    else if (important)
        index = 1;
    return QColor::fromRgba(difficultColors[index]);
}

FieldStyle DesktopTaskColors::fieldDecoration(const DesktopLayoutTokens &tokens)
{
    FieldStyle style;
    style.padding = QMargins(10, 8, 10, 8);
    style.radius = 8;
    style.fill = tokens.neutralSurfaceMixColor(0.9);
    style.outline = tokens.neutralLineColor(0.12);
    QColor focused = tokens.primaryColor();
    focused.setAlphaF(0.52);
    style.focusedOutline = focused;
    return style;
}

} // namespace tavrio
