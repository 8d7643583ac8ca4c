#pragma once

#include <QDateTime>

#include <map>
#include <optional>

namespace ui_kit {

// Value per local day; a day may be present without a value.
using HeatMapDatasets = std::map<QDateTime, std::optional<int>>;

struct DatasetsUtil
{
    static int getMaxValue(const HeatMapDatasets &datasets);
};

} // namespace ui_kit
