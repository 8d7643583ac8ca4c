#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// The background pattern kinds, in their fixed order; the stored setting is the name.
enum class PatternType {
    checkered,
    dots,
    horizontalStripes,
    verticalStripes,
    grid,
    cloud,
    meander,
    swastika,
    wave,
    bamboo,
    lantern,
    chineseKnot,
    plumBlossom,
    bambooLeaf,
    peachBlossom,
};

constexpr int kPatternTypeCount = 15;

QString patternName(PatternType type);
// "none", an unknown name and no text mean no pattern.
std::optional<PatternType> patternFromString(const std::optional<QString> &text);

} // namespace tavrio
