#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tavrio {

class TaskTreeNode;
using TaskTreeNodePtr = std::shared_ptr<TaskTreeNode>;
using TaskItemPtr = std::shared_ptr<cloud_client::ZoltTaskNode>;

// One task item in the item tree. `taskNode` is the very record of the
// controller's loaded list, so edits through a node reach the list. A row
// listens to `changed` and repaints when the node's expansion flips.
class TaskTreeNode final : public QObject, public std::enable_shared_from_this<TaskTreeNode>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskTreeNode)

public:
    explicit TaskTreeNode(TaskItemPtr item, int depth = 0, bool expanded = false);
    ~TaskTreeNode() override;

    TaskItemPtr taskNode;
    std::weak_ptr<TaskTreeNode> parent;
    QList<TaskTreeNodePtr> children;
    int depth = 0;
    bool isExpanded = false;

    QString uuid() const;
    TaskTreeNodePtr parentNode() const { return parent.lock(); }
    bool hasChildren() const { return !children.isEmpty(); }
    bool hasParentCompleted() const;
    bool shouldShowAsGray() const;
    bool checkboxEnabled() const { return !hasParentCompleted(); }
    bool checkboxValue() const;
    bool isCompleted() const;
    // "(done/count)" over the direct children; empty without children.
    QString progressText() const;

    // Pre-order walk; the callback answers whether to descend below a node.
    // False only when the callback refused this node itself.
    bool visit(const std::function<bool(const TaskTreeNodePtr &)> &callback);
    void initDepth(int depth = 0);
    TaskTreeNodePtr findNode(const QString &uuid);
    QList<TaskTreeNodePtr> getNodeList();
    static QStringList getPath(const TaskTreeNodePtr &node);

    static bool canDrag(const TaskTreeNodePtr &target, const TaskTreeNodePtr &dragged);
    static void dragToTop(const TaskTreeNodePtr &target, const TaskTreeNodePtr &dragged, QList<TaskTreeNodePtr> &roots);
    static void dragToBottom(const TaskTreeNodePtr &target, const TaskTreeNodePtr &dragged,
                             QList<TaskTreeNodePtr> &roots);
    static void dragToChildren(const TaskTreeNodePtr &target, const TaskTreeNodePtr &dragged,
                               QList<TaskTreeNodePtr> &roots);
    static void removeFromParent(const TaskTreeNodePtr &node, QList<TaskTreeNodePtr> &roots);

    void notifyListeners() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    static void insertBeside(const TaskTreeNodePtr &target, const TaskTreeNodePtr &dragged,
                             QList<TaskTreeNodePtr> &roots, int after);
};

} // namespace tavrio
