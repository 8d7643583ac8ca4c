#pragma once

#include "mindmap/data/mind_node.h"

namespace mindmap {

class MindStyle;

struct MindDocument
{
    std::optional<QString> docId;
    std::optional<QString> noteId;
    std::optional<QString> primaryRootId;
    std::vector<std::shared_ptr<MindNodeInfo>> nodes;
    std::optional<double> xScrollOffset;
    std::optional<double> yScrollOffset;
    static constexpr double verticalGap = 20;
    static constexpr double horizontalGap = 50;
    std::vector<MindNodePtr> roots;

    const MindStyle *style() const;

    // Throws MindFormatError on a value of the wrong type; no partial document.
    static MindDocument fromJson(const base::Json &object);
    base::Json toJson() const;
    // Builds the trees; records whose parent is not listed earlier are dropped.
    void loadRoots();
};

} // namespace mindmap
