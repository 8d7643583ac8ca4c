/*
 * Holds the colour name table as a list rather than a map, so that its order is kept for matching.
 */
#include "html_import/src/utils.h"

namespace html_import {

const std::vector<std::pair<QString, QString>> &namedColors()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between calls.
    static const std::vector<std::pair<QString, QString>> colors{
        {"White", "#FFFFFF"}, {"Silver", "#C0C0C0"}, {"Gray", "#808080"},   {"Black", "#000000"},
        {"Red", "#FF0000"},   {"Maroon", "#800000"}, {"Yellow", "#FFFF00"}, {"Olive", "#808000"},
        {"Lime", "#00FF00"},  {"Green", "#008000"},  {"Aqua", "#00FFFF"},   {"Teal", "#008080"},
        {"Blue", "#0000FF"},  {"Navy", "#000080"},   {"Fuchsia", "#FF00FF"}, {"Purple", "#800080"},
    };
    return colors;
}

} // namespace html_import
