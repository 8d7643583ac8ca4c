/*
 * Builds decoration sets by or-ing line bits together and overlays one partial style on another,
 * field by field.
 */
#include "html_import/style.h"

namespace html_import {

TextDecoration::TextDecoration(std::initializer_list<DecorationLine> lines)
{
    for (DecorationLine line : lines)
        add(line);
}

Style Style::merge(const Style &other) const
{
    Style out = *this;
    if (other.color)
        out.color = other.color;
    if (other.fontStyle)
        out.fontStyle = other.fontStyle;
    if (other.fontWeight)
        out.fontWeight = other.fontWeight;
    // Tests presence, not content: an empty set is present and clears an underline.
    if (other.textDecoration)
        out.textDecoration = other.textDecoration;
    return out;
}

} // namespace html_import
