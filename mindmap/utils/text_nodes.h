#pragma once

#include "mindmap/data/mind_node.h"

namespace mindmap {

// One node per non-empty line; leading tabs give the nesting. CRLF, CR and
// LF all end a line, so no carriage return is left in a label.
std::vector<MindNodePtr> nodesFromText(const QString &text);
// The nodes' subtrees as tab-indented lines.
QString textFromNodes(const std::vector<MindNodePtr> &nodes);

// The parent for a node of `level` among the nodes placed so far: the last
// one whose "tabCount" (its depth when it has none) is below the level.
MindNodePtr getParentNode(const std::vector<MindNodePtr> &placed, int level);

} // namespace mindmap
