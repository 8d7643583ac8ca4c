#pragma once

namespace ui_kit {

// A point of a box as fractions of its size, −1 (left/top) to 1 (right/bottom).
// `start` counts from the reading-start edge and is resolved with a direction.
struct Alignment
{
    double x = 0;
    double y = 0;
    double start = 0;
    bool directional = false;

    static constexpr Alignment topLeft() { return {-1, -1}; }
    static constexpr Alignment topCenter() { return {0, -1}; }
    static constexpr Alignment topRight() { return {1, -1}; }
    static constexpr Alignment centerLeft() { return {-1, 0}; }
    static constexpr Alignment center() { return {0, 0}; }
    static constexpr Alignment centerRight() { return {1, 0}; }
    static constexpr Alignment bottomLeft() { return {-1, 1}; }
    static constexpr Alignment bottomCenter() { return {0, 1}; }
    static constexpr Alignment bottomRight() { return {1, 1}; }
    static constexpr Alignment topStart() { return {0, -1, -1, true}; }
    static constexpr Alignment topEnd() { return {0, -1, 1, true}; }
    static constexpr Alignment bottomStart() { return {0, 1, -1, true}; }
    static constexpr Alignment bottomEnd() { return {0, 1, 1, true}; }

    // Horizontal fraction once the reading direction is known.
    double resolvedX(bool rightToLeft) const { return rightToLeft ? x - start : x + start; }

    friend constexpr bool operator==(const Alignment &, const Alignment &) = default;
};

} // namespace ui_kit
