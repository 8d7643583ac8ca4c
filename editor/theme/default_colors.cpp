#include "editor/theme/default_colors.h"

namespace editor {

namespace {

// Shades darkest .. lightest of yellow, orange, red, magenta, purple, blue,
// teal and green.
constexpr quint32 swatches[8][7] = {
    {0xFFF9A825, 0xFFFBC02D, 0xFFFDD835, 0xFFFFEB3B, 0xFFFFEE58, 0xFFFFF176, 0xFFFFF59D},
    {0xFF993D07, 0xFFAC4508, 0xFFD1540A, 0xFFF7630C, 0xFFF87A30, 0xFFF99154, 0xFFFA9E68},
    {0xFF8F0A15, 0xFFA20B18, 0xFFB90D1C, 0xFFE81123, 0xFFEC404F, 0xFFEE5865, 0xFFF06B76},
    {0xFF6F0061, 0xFF7E006E, 0xFF90007E, 0xFFB4009E, 0xFFC333B1, 0xFFCA4CBB, 0xFFD060C2},
    {0xFF472F68, 0xFF513576, 0xFF644293, 0xFF744DA9, 0xFF8664B4, 0xFF9D82C2, 0xFFA890C9},
    {0xFF004A83, 0xFF005494, 0xFF0066B4, 0xFF0078D4, 0xFF268CDA, 0xFF4CA0E0, 0xFF60ABE4},
    {0xFF006E5B, 0xFF007C67, 0xFF00977D, 0xFF00B294, 0xFF26BDA4, 0xFF4CC9B4, 0xFF60CFBC},
    {0xFF094C09, 0xFF0C5D0C, 0xFF0E6F0E, 0xFF107C10, 0xFF278927, 0xFF4B9C4B, 0xFF6AAD6A},
};

constexpr quint32 neutrals[6] = {0xFF000000, 0xFF424242, 0xFF757575, 0xFFBDBDBD, 0xFFEEEEEE, 0xFFFFFFFF};

} // namespace

const std::array<std::optional<quint32>, defaultColorCount> &defaultColors()
{
    static const auto colors = [] {
        std::array<std::optional<quint32>, defaultColorCount> out;
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 8; ++column)
                out[size_t(row * 9 + column)] = swatches[column][row];
            if (row < 6)
                out[size_t(row * 9 + 8)] = neutrals[row];
        }
        return out;
    }();
    return colors;
}

} // namespace editor
