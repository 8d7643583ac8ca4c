/*
 * Maps pattern kinds to their stored names and back through one table indexed by enum value, so
 * its entries must keep the order of PatternType.
 */
#include "app/service/theme/pattern_type.h"

namespace tavrio {

namespace {
const char *const kNames[kPatternTypeCount] = {
    "checkered", "dots",    "horizontalStripes", "verticalStripes", "grid",
    "cloud",     "meander", "swastika",          "wave",            "bamboo",
    "lantern",   "chineseKnot", "plumBlossom",   "bambooLeaf",      "peachBlossom"};
}

QString patternName(PatternType type)
{
    return QString::fromLatin1(kNames[int(type)]);
}

std::optional<PatternType> patternFromString(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Matching is exact and case-sensitive: "dots" is found at index 1 and gives
    // PatternType::dots, "Dots" gives nothing.
    for (int i = 0; i < kPatternTypeCount; ++i) {
        if (*text == QLatin1String(kNames[i]))
            return PatternType(i);
    }
    return std::nullopt;
}

} // namespace tavrio
