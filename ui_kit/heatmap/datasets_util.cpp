/*
 * Finds the largest value in the datasets; empty, unset or all-negative data gives 0.
 */
#include "ui_kit/heatmap/datasets_util.h"

#include <algorithm>

namespace ui_kit {

int DatasetsUtil::getMaxValue(const HeatMapDatasets &datasets)
{
    int max = 0;
    for (const auto &[day, value] : datasets)
        max = std::max(max, value.value_or(0));
    return max;
}

} // namespace ui_kit
