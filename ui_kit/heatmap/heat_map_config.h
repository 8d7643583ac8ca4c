#pragma once

#include "ui_kit/heatmap/datasets_util.h"

#include <QColor>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ui_kit {

struct HeatMapConfig
{
    HeatMapDatasets datasets;
    // Kept in the caller's order: only the first colour tints.
    std::vector<std::pair<int, QColor>> colorsets;
    QColor defaultColor;
    std::function<void(const QDateTime &)> onClick;
    std::optional<QDateTime> selectedDate;
};

} // namespace ui_kit
