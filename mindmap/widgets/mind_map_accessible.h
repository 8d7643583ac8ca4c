#pragma once

#include "mindmap/data/mind_node.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <map>

namespace mindmap {

class MindMap;

// The canvas for screen readers: every node shown (its collapsed branches left
// out) is a child item named by its title, in the order of the tree.
class MindMapAccessible final : public QAccessibleWidget
{
public:
    explicit MindMapAccessible(MindMap *map);
    ~MindMapAccessible() override;

    // Puts the canvas's factory in place once; canvases call it as they are made.
    static void installFactory();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // The shown nodes in tree order.
    std::vector<MindNodePtr> shownNodes() const;
    MindMap *map() const;

private:
    // One interface per node uuid, kept while the canvas's interface lives.
    struct Child
    {
        QAccessible::Id id = 0;
        std::weak_ptr<MindNode> node;
    };
    mutable std::map<QString, Child> _children;
};

} // namespace mindmap
