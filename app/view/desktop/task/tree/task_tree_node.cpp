/*
 * Answers questions about a task tree and moves nodes within it. Children are held by shared
 * pointers and parents by weak ones, so ownership runs downward; a node without a live parent
 * counts as a root, kept in the list the caller passes in. A move checks canDrag(), detaches the
 * node, links it in its new place and then renumbers the depth of its whole subtree. No move emits
 * changed(), so refreshing the view is up to the caller.
 */
#include "app/view/desktop/task/tree/task_tree_node.h"

namespace tavrio {

TaskTreeNode::TaskTreeNode(TaskItemPtr item, int depth, bool expanded)
    : taskNode(std::move(item)), depth(depth), isExpanded(expanded)
{
}

TaskTreeNode::~TaskTreeNode() = default;

QString TaskTreeNode::uuid() const
{
    return taskNode ? taskNode->uuid.toString() : QString();
}

bool TaskTreeNode::isCompleted() const
{
    // A missing record or an unset flag both count as not completed.
    return taskNode && taskNode->isCompleted.value_or(false);
}

bool TaskTreeNode::hasParentCompleted() const
{
    // Starts at the parent, so the node's own state has no influence.
    for (auto p = parent.lock(); p; p = p->parent.lock())
        if (p->isCompleted())
            return true;
    return false;
}

bool TaskTreeNode::shouldShowAsGray() const
{
    // An open item under a completed ancestor is gray yet shows a checked box; once completed
    // itself it stays checked but is no longer gray.
    return hasParentCompleted() && !isCompleted();
}

bool TaskTreeNode::checkboxValue() const
{
    return hasParentCompleted() || isCompleted();
}

QString TaskTreeNode::progressText() const
{
    if (children.isEmpty())
        return QString();
    int done = 0;
    for (const auto &child : children)
        done += child->isCompleted() ? 1 : 0;
    // Two completed children out of three give "(2/3)"; grandchildren are not counted.
    return QStringLiteral("(%1/%2)").arg(done).arg(children.size());
}

bool TaskTreeNode::visit(const std::function<bool(const TaskTreeNodePtr &)> &callback)
{
    // shared_from_this() needs the node to be owned by a shared_ptr already, otherwise it throws.
    // A child's result is ignored below, so a refusal skips that child's subtree but not its
    // siblings.
    if (!callback(shared_from_this()))
        return false;
    // By index: a callback that appends children still sees them walked.
    for (qsizetype i = 0; i < children.size(); ++i)
        children.at(i)->visit(callback);
    return true;
}

void TaskTreeNode::initDepth(int d)
{
    depth = d;
    for (const auto &child : children)
        child->initDepth(d + 1);
}

TaskTreeNodePtr TaskTreeNode::findNode(const QString &uuid)
{
    if (this->uuid() == uuid)
        return shared_from_this();
    for (const auto &child : children)
        if (auto found = child->findNode(uuid))
            return found;
    return nullptr;
}

QList<TaskTreeNodePtr> TaskTreeNode::getNodeList()
{
    QList<TaskTreeNodePtr> out;
    visit([&out](const TaskTreeNodePtr &n) {
        out << n;
        return true;
    });
    return out;
}

QStringList TaskTreeNode::getPath(const TaskTreeNodePtr &node)
{
    QStringList path;
    // Prepending while climbing yields root first and the node itself last.
    for (auto n = node; n; n = n->parent.lock())
        path.prepend(n->uuid());
    return path;
}

bool TaskTreeNode::canDrag(const TaskTreeNodePtr &target, const TaskTreeNodePtr &dragged)
{
    if (!target || !dragged)
        return false;
    const QString targetId = target->uuid(), draggedId = dragged->uuid();
    if (targetId.isEmpty() || draggedId.isEmpty() || targetId == draggedId)
        return false;
    // The target inside the dragged subtree refuses. Whole path steps are
    // compared, so "n1" is no ancestor of "n10".
    const QString targetPath = getPath(target).join(u'/') + u'/';
    // Dropping n1 on its own child n2 tests "n1/n2/" against "n1/" and is refused, which keeps the
    // tree free of cycles.
    return !targetPath.startsWith(getPath(dragged).join(u'/') + u'/');
}

void TaskTreeNode::removeFromParent(const TaskTreeNodePtr &node, QList<TaskTreeNodePtr> &roots)
{
    if (auto p = node->parent.lock())
        p->children.removeOne(node);
    else
        roots.removeOne(node);
    // `node` is used after the removal, so it must not refer to the list's own element, which
    // removeOne() destroys.
    node->parent.reset();
}

void TaskTreeNode::insertBeside(const TaskTreeNodePtr &target, const TaskTreeNodePtr &dragged,
                                QList<TaskTreeNodePtr> &roots, int after)
{
    if (!canDrag(target, dragged))
        return;
    // Detaching comes before the index lookup because both may share a list: moving a below c in
    // [a, b, c] leaves [b, c], finds c at 1 and inserts at 2, giving [b, c, a].
    removeFromParent(dragged, roots);
    const auto p = target->parent.lock();
    QList<TaskTreeNodePtr> &siblings = p ? p->children : roots;
    const qsizetype at = siblings.indexOf(target);
    siblings.insert(at < 0 ? siblings.size() : at + after, dragged);
    dragged->parent = p;
    dragged->initDepth(p ? p->depth + 1 : 0);
}

void TaskTreeNode::dragToTop(const TaskTreeNodePtr &target, const TaskTreeNodePtr &dragged,
                             QList<TaskTreeNodePtr> &roots)
{
    insertBeside(target, dragged, roots, 0);
}

void TaskTreeNode::dragToBottom(const TaskTreeNodePtr &target, const TaskTreeNodePtr &dragged,
                                QList<TaskTreeNodePtr> &roots)
{
    insertBeside(target, dragged, roots, 1);
}

void TaskTreeNode::dragToChildren(const TaskTreeNodePtr &target, const TaskTreeNodePtr &dragged,
                                  QList<TaskTreeNodePtr> &roots)
{
    if (!canDrag(target, dragged))
        return;
    removeFromParent(dragged, roots);
    // Appending after the detach means a node that is already a child here simply moves to the
    // end.
    target->children.append(dragged);
    dragged->parent = target;
    dragged->initDepth(target->depth + 1);
}

} // namespace tavrio
