#pragma once

#include "mindmap/data/mind_node.h"

namespace mindmap {

// One node per non-empty line; leading tabs give the nesting.
std::vector<MindNodePtr> nodesFromText(const QString &text);
// The nodes' subtrees as tab-indented lines.
QString textFromNodes(const std::vector<MindNodePtr> &nodes);

} // namespace mindmap
