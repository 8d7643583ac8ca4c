#include "mindmap/widgets/mind_map_accessible.h"

#include "mindmap/controller/mind_map_controller.h"
#include "mindmap/data/mind_node_info.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QAccessible>

namespace mindmap {

namespace {

// One node of the canvas: its title, its box on screen and whether it is selected.
class MindNodeAccessible final : public QAccessibleInterface
{
public:
    MindNodeAccessible(MindMap *map, const MindNodePtr &node) : _map(map), _node(node) {}

    bool isValid() const override { return _map && !_node.expired(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _map && _map->window() ? _map->window()->windowHandle() : nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return _map ? QAccessible::queryAccessibleInterface(_map.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        const auto node = _node.lock();
        if (!node || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        return node->info->content.value_or(QString());
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const auto node = _node.lock();
        if (!node || !_map)
            return {};
        const QRectF box = node->getStackRect(QSizeF(_map->size()), _map->xAxis().pixels(), _map->yAxis().pixels(),
                                              _map->controller().scale);
        return QRect(_map->mapToGlobal(box.topLeft().toPoint()), box.size().toSize());
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const auto node = _node.lock();
        if (!node || !_map)
            return s;
        s.selectable = true;
        s.selected = _map->controller().selectState().selectNode() == node;
        s.expandable = !node->isLeaf();
        s.collapsed = node->isCollapsed();
        s.expanded = !node->isLeaf() && !node->isCollapsed();
        s.invisible = !_map->isVisible();
        return s;
    }

private:
    QPointer<MindMap> _map;
    std::weak_ptr<MindNode> _node;
};

QAccessibleInterface *mapFactory(const QString &, QObject *object)
{
    if (auto *map = dynamic_cast<MindMap *>(object))
        return new MindMapAccessible(map);
    return nullptr;
}

} // namespace

MindMapAccessible::MindMapAccessible(MindMap *map) : QAccessibleWidget(map, QAccessible::Tree) {}

MindMapAccessible::~MindMapAccessible()
{
    for (const auto &[uuid, item] : _children)
        QAccessible::deleteAccessibleInterface(item.id);
}

void MindMapAccessible::installFactory()
{
    // Factories stay installed for the process; one entry serves every canvas.
    static const bool installed = [] {
        QAccessible::installFactory(mapFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

MindMap *MindMapAccessible::map() const
{
    return static_cast<MindMap *>(widget());
}

std::vector<MindNodePtr> MindMapAccessible::shownNodes() const
{
    std::vector<MindNodePtr> nodes;
    MindMap *canvas = map();
    if (!canvas || !canvas->controller().document())
        return nodes;
    for (const auto &root : canvas->controller().roots()) {
        // The visit starts with the root itself and stays out of collapsed branches.
        if (root)
            root->visitExpandChildren([&nodes](const MindNodePtr &node) { nodes.push_back(node); });
    }
    return nodes;
}

int MindMapAccessible::childCount() const
{
    return int(shownNodes().size());
}

QAccessibleInterface *MindMapAccessible::child(int index) const
{
    const auto nodes = shownNodes();
    if (index < 0 || index >= int(nodes.size()))
        return nullptr;
    const MindNodePtr &node = nodes[size_t(index)];
    const QString uuid = node->uuid();
    if (const auto it = _children.find(uuid); it != _children.end()) {
        // A reload builds new node objects under the same uuids: those get new items.
        if (it->second.node.lock() == node)
            return QAccessible::accessibleInterface(it->second.id);
        QAccessible::deleteAccessibleInterface(it->second.id);
        _children.erase(it);
    }
    auto *made = new MindNodeAccessible(map(), node);
    _children[uuid] = Child{QAccessible::registerAccessibleInterface(made), node};
    return made;
}

int MindMapAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto nodes = shownNodes();
    for (int i = 0; i < int(nodes.size()); ++i) {
        const auto it = _children.find(nodes[size_t(i)]->uuid());
        if (it != _children.end() && QAccessible::accessibleInterface(it->second.id) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface *MindMapAccessible::childAt(int x, int y) const
{
    const auto nodes = shownNodes();
    for (int i = 0; i < int(nodes.size()); ++i) {
        QAccessibleInterface *item = child(i);
        if (item && item->rect().contains(x, y))
            return item;
    }
    return nullptr;
}

} // namespace mindmap
