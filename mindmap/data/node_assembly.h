#pragma once

#include "mindmap/data/line_path.h"
#include "mindmap/data/mind_node.h"

#include <QColor>
#include <QRectF>

#include <optional>
#include <vector>

namespace mindmap {

class MindStyle;

// What the canvas draws after a layout pass, in viewport coordinates. The
// canvas turns each entry into a view; nothing here depends on widgets.
struct ExpandControl
{
    enum class Content { Minus, Dots, Count };

    MindNodePtr node;
    QRectF rect;
    double lead = 0;
    std::optional<QRectF> stub; // relative to rect; collapsed non-root nodes only
    bool opaque = false;         // else transparent but still tappable
    Content content = Content::Minus;
    int count = 0;
    QColor borderColor;
    QColor fillColor;
    QColor textColor;
};

struct NodePlacement
{
    MindNodePtr node;
    QRectF box;
};

struct ToolBarPlacement
{
    MindNodePtr node;
    QRectF rect;
};

struct AssemblyOptions
{
    bool buildAll = false;
    double scale = 1;
    std::optional<double> xOffset;
    std::optional<double> yOffset;
    bool isMobile = false;
};

struct NodeAssembly
{
    std::vector<LinePath> lines;
    std::vector<NodePlacement> nodes;
    std::vector<ExpandControl> expandControls;
    std::vector<ToolBarPlacement> toolBars;
};

// The default connector from the node's parent, or none for a root.
std::optional<LinePath> defaultParentPath(const MindNode &node, QPointF anchor, double scale);

// Culls to the viewport unless buildAll; collapsed subtrees are skipped.
NodeAssembly assembleNodes(const MindNodePtr &root, QSizeF view, const MindStyle *style, const AssemblyOptions &options);

} // namespace mindmap
