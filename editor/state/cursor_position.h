#pragma once

#include "editor/block/element/pryx_text_element.h"

#include <QRectF>

#include <memory>
#include <optional>

namespace editor {

class ZoltBlock;

// The caret record: a block, a text position in it and the caret rectangle
// in block coordinates.
struct CursorPosition
{
    std::shared_ptr<ZoltBlock> block;
    std::optional<TextPosition> textPosition;
    std::optional<QRectF> rect;
    std::optional<int> blockIndex;
    std::optional<double> windowTop;
    std::optional<bool> isBelowContent;

    // isBelowContent is the hit test's alone and is not copied.
    CursorPosition copy() const
    {
        return CursorPosition{block, textPosition, rect, blockIndex, windowTop, std::nullopt};
    }

    // The block itself is not compared.
    bool operator==(const CursorPosition &other) const
    {
        const bool samePosition = textPosition.has_value() == other.textPosition.has_value()
            && (!textPosition
                || (textPosition->offset == other.textPosition->offset
                    && textPosition->affinity == other.textPosition->affinity));
        return blockIndex == other.blockIndex && samePosition && rect == other.rect;
    }
};

} // namespace editor
