#pragma once

#include "mindmap/data/mind_node.h"

namespace mindmap {

// What the page around a map does with an image node's file: the map only
// knows the asset id, the page owns the files.
class MindDocHost
{
public:
    virtual ~MindDocHost() = default;
    virtual void copyImage(const MindNodePtr &node) = 0;
    virtual void openFile(const MindNodePtr &node) = 0;
    virtual void showImageInfo(const MindNodePtr &node) = 0;
};

} // namespace mindmap
