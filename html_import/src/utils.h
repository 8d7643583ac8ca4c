#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace html_import {

// The sixteen colour names the import knows, name to "#RRGGBB", in the order
// they are matched.
const std::vector<std::pair<QString, QString>> &namedColors();

} // namespace html_import
