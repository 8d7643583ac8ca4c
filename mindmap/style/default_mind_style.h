#pragma once

#include "mindmap/style/mind_style.h"

#include <array>

namespace mindmap {

// The one node style of every map: six colour slots, one per first-level branch.
class DefaultMindStyle final : public MindStyle
{
public:
    DefaultMindStyle();
    static const DefaultMindStyle &instance();

    using Table = std::array<QColor, 6>;
    static const Table &secondaryBackgroundColors();
    static const Table &secondaryFontColors();
    static const Table &thirdBackgroundColors();
    static const Table &thirdFontColors();
    static const Table &buttonColors();

    // Index among the root's children of the node's first-level ancestor; 0 when none.
    static int getSecondaryIndex(const MindNode &node);

    QColor getFontColor(const MindNode &node) const override;
    QColor getBackgroundColor(const MindNode &node) const override;
    QColor getPathColor(const MindNode &node) const override;
    std::optional<QColor> getCursorColor(const MindNode &node) const override;
    QColor getIconButtonColor(const MindNode &node) const override;
    QColor getExpandButtonColor(const MindNode &node) const override;
    std::optional<LinePath> buildParentPath(const MindNode &node, QPointF viewOffset, double scale) const override;
};

} // namespace mindmap
