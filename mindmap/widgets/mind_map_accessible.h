#pragma once

#include "mindmap/data/mind_node.h"
#include "mindmap/widgets/node_tool_bar.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <map>

namespace mindmap {

class MindMap;

// The canvas for screen readers: every node shown (its collapsed branches left
// out) is a child item named by its title, in the order of the tree; after
// them come the buttons of the tap-selected node's tool bar and the menus the
// canvas has open, which as popups are no child of any window otherwise.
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
    // What a tool bar button is called.
    static QString toolButtonName(ToolButton button);

private:
    // One interface per node uuid, kept while the canvas's interface lives.
    struct Child
    {
        QAccessible::Id id = 0;
        std::weak_ptr<MindNode> node;
    };
    mutable std::map<QString, Child> _children;
    // One interface per tool bar button, for the node it was made for.
    mutable std::map<ToolButton, Child> _buttons;
    QAccessibleInterface *buttonItem(ToolButton button) const;
};

} // namespace mindmap
