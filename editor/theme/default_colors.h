#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

namespace editor {

// The run colour palette: 7 rows of 9 (index = row * 9 + column); the
// last entry is empty and stands for no colour.
constexpr int defaultColorCount = 63;
const std::array<std::optional<quint32>, defaultColorCount> &defaultColors();

} // namespace editor
