#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace tavrio {

// A tag's colour text: "#RRGGBB", or "#AARRGGBB" with the alpha first. No
// colour, or any other text, draws in the default blue.
QColor tagColor(const std::optional<QString> &text);

} // namespace tavrio
