#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace editor {
class YsEditController;
class ZoltBlock;
} // namespace editor

namespace tavrio {

// One heading of the outline.
struct OutlineTreeNode
{
    std::shared_ptr<editor::ZoltBlock> block;
    bool isExpanded = false;
    int depth = 0;
    std::vector<std::shared_ptr<OutlineTreeNode>> children;

    bool isLeaf() const { return children.empty(); }
    qint64 level() const;
    QString text() const;
    // The node and, when it is expanded, its visible descendants.
    void getExpandedChildren(std::vector<std::shared_ptr<OutlineTreeNode>> &out);
};
using OutlineTreeNodePtr = std::shared_ptr<OutlineTreeNode>;

// The headings of one editor as a collapsible tree, rebuilt on every change
// of the editor; expansion carries over by heading block.
class OutlineController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutlineController)

public:
    explicit OutlineController(QObject *parent = nullptr);
    ~OutlineController() override;

    std::vector<std::shared_ptr<editor::ZoltBlock>> headings;
    std::vector<OutlineTreeNodePtr> roots;
    std::vector<OutlineTreeNodePtr> visibleNodes;

    editor::YsEditController *editController() const { return _editController; }
    void setEditController(editor::YsEditController *controller);
    void onTitleUpdate();
    void buildOutlineTree();
    void buildExpandedList();
    void toggle(const OutlineTreeNodePtr &node);
    void jumpTo(const OutlineTreeNode &node);

Q_SIGNALS:
    void changed();

private:
    editor::YsEditController *_editController = nullptr;
    // Listeners of an editor cannot be removed; each follow gets a new token
    // and older listeners find theirs expired.
    std::shared_ptr<int> _followToken;
};

} // namespace tavrio
