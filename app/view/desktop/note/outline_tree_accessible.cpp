#include "app/view/desktop/note/outline_tree_accessible.h"

#include "app/view/desktop/note/outline_controller.h"
#include "app/view/desktop/note/outline_tree.h"

#include <QAccessible>
#include <QPointer>

namespace tavrio {

namespace {

// One visible heading: found again by its block, as the rows are rebuilt.
class OutlineRowAccessible final : public QAccessibleInterface
{
public:
    OutlineRowAccessible(OutlineTree *tree, const editor::ZoltBlock *block) : _tree(tree), _block(block) {}

    bool isValid() const override { return row() >= 0; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _tree && _tree->window() ? _tree->window()->windowHandle() : nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return _tree ? QAccessible::queryAccessibleInterface(_tree.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        const auto node = this->node();
        if (!node)
            return {};
        if (t == QAccessible::Name)
            return node->text();
        if (t == QAccessible::Description)
            return OutlineTree::levelText(*node);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const int at = row();
        if (at < 0)
            return {};
        const QRect local = _tree->rowRect(at);
        return QRect(_tree->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const auto node = this->node();
        if (!node)
            return s;
        const bool current = row() == _tree->currentRow();
        s.focusable = true;
        s.selectable = true;
        s.selected = current;
        s.focused = current && _tree->hasFocus();
        s.expandable = !node->isLeaf();
        s.expanded = !node->isLeaf() && node->isExpanded;
        s.collapsed = !node->isLeaf() && !node->isExpanded;
        s.invisible = !_tree->isVisible();
        return s;
    }

    int row() const
    {
        if (!_tree)
            return -1;
        const auto &nodes = _tree->controller().visibleNodes;
        for (int i = 0; i < int(nodes.size()); ++i)
            if (nodes[size_t(i)]->block.get() == _block)
                return i;
        return -1;
    }

private:
    OutlineTreeNodePtr node() const
    {
        const int at = row();
        return at < 0 ? nullptr : _tree->controller().visibleNodes[size_t(at)];
    }

    QPointer<OutlineTree> _tree;
    const editor::ZoltBlock *_block;
};

QAccessibleInterface *treeFactory(const QString &, QObject *object)
{
    if (auto *tree = qobject_cast<OutlineTree *>(object))
        return new OutlineTreeAccessible(tree);
    return nullptr;
}

} // namespace

OutlineTreeAccessible::OutlineTreeAccessible(OutlineTree *tree) : QAccessibleWidget(tree, QAccessible::Tree) {}

OutlineTreeAccessible::~OutlineTreeAccessible()
{
    for (const auto &[block, id] : _rows)
        QAccessible::deleteAccessibleInterface(id);
}

void OutlineTreeAccessible::installFactory()
{
    // Factories stay installed for the process; one entry serves every outline.
    static const bool installed = [] {
        QAccessible::installFactory(treeFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

OutlineTree *OutlineTreeAccessible::tree() const
{
    return static_cast<OutlineTree *>(widget());
}

int OutlineTreeAccessible::childCount() const
{
    return int(tree()->controller().visibleNodes.size());
}

QAccessibleInterface *OutlineTreeAccessible::child(int index) const
{
    const auto &nodes = tree()->controller().visibleNodes;
    if (index < 0 || index >= int(nodes.size()))
        return nullptr;
    const editor::ZoltBlock *block = nodes[size_t(index)]->block.get();
    if (const auto it = _rows.find(block); it != _rows.end())
        return QAccessible::accessibleInterface(it->second);
    auto *made = new OutlineRowAccessible(tree(), block);
    _rows[block] = QAccessible::registerAccessibleInterface(made);
    return made;
}

int OutlineTreeAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (const auto &[block, id] : _rows)
        if (QAccessible::accessibleInterface(id) == child)
            return static_cast<const OutlineRowAccessible *>(child)->row();
    return -1;
}

QAccessibleInterface *OutlineTreeAccessible::childAt(int x, int y) const
{
    const QPoint local = tree()->mapFromGlobal(QPoint(x, y));
    const int row = tree()->hitTest(local).first;
    return row >= 0 ? child(row) : nullptr;
}

QAccessibleInterface *OutlineTreeAccessible::focusChild() const
{
    return tree()->hasFocus() && tree()->currentRow() >= 0 ? child(tree()->currentRow()) : nullptr;
}

} // namespace tavrio
