#pragma once

#include <QColor>
#include <QDateTime>

#include <optional>
#include <vector>

namespace ui_kit {

// One day cell.
struct HeatMapContainer
{
    static constexpr int size = 20;
    static constexpr int margin = 2;
    static constexpr int radius = 5;
    static constexpr int borderWidth = 2;

    QDateTime date;
    std::optional<QColor> tint;
};

// One week, Sunday first; `blanks` empty boxes follow the last day.
struct HeatMapColumn
{
    std::vector<HeatMapContainer> days;
    int blanks = 0;
};

} // namespace ui_kit
