#pragma once

#include <QString>

namespace tavrio {

enum class MobileSyncTaskFilter { all, pending, running, failed, completed };

constexpr int kMobileSyncTaskFilterCount = 5;

// The chip's label: "全部", "等待中", "执行中", "失败", "已完成".
QString mobileSyncFilterLabel(MobileSyncTaskFilter filter);
// The hint of an empty list under the filter.
QString mobileSyncEmptyText(MobileSyncTaskFilter filter);

} // namespace tavrio
