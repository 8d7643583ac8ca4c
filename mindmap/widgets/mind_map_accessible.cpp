/*
 * Presents the painted canvas to assistive technology as a tree of items that have no widgets of
 * their own. The child indexes run through the shown nodes, then the tool bar buttons, then the
 * open menus, and counting, lookup and reverse lookup all rely on that same order. Items for nodes
 * and buttons are made on the first request for them and registered with Qt; the canvas interface
 * keeps their ids and a weak link to the node they stand for, and replaces an item once that node
 * is no longer the current one. The items read text, position and state from the live canvas at
 * the moment they are asked, so scrolling or zooming needs no update here.
 */
#include "mindmap/widgets/mind_map_accessible.h"

#include "mindmap/controller/mind_map_controller.h"
#include "mindmap/data/mind_node_info.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QAccessible>

namespace mindmap {

namespace {

// A painted part of the canvas without parts of its own.
class CanvasPartAccessible : public QAccessibleInterface
{
public:
    explicit CanvasPartAccessible(MindMap *map) : _map(map) {}

    // No QObject stands behind a painted part, so a caller cannot recognise it by object;
    // indexOfChild() compares interface pointers for these items instead.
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
    void setText(QAccessible::Text, const QString &) override {}

protected:
    // Weak, because a client may still hold the interface after the canvas is destroyed; the
    // overrides that use it test it first.
    QPointer<MindMap> _map;
};

// One node of the canvas: its title, its box on screen and whether it is selected.
class MindNodeAccessible final : public CanvasPartAccessible
{
public:
    MindNodeAccessible(MindMap *map, const MindNodePtr &node) : CanvasPartAccessible(map), _node(node) {}

    // Tells whether the node object still exists, not whether it is on screen: a node inside a
    // collapsed branch stays valid as long as something owns it.
    bool isValid() const override { return _map && !_node.expired(); }
    QString text(QAccessible::Text t) const override
    {
        const auto node = _node.lock();
        if (!node || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        return node->info->content.value_or(QString());
    }
    QRect rect() const override
    {
        const auto node = _node.lock();
        if (!node || !_map)
            return {};
        // The box comes in canvas coordinates for the current scroll and zoom, then moves to
        // screen coordinates. Corner and size are rounded separately: a corner of (10.4, 20.6)
        // becomes (10, 21) and a width of 99.6 becomes 100.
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
        // A leaf is neither expandable nor expanded. For a node with children, expanded and
        // collapsed are opposites, so a client sees one of the two.
        s.expanded = !node->isLeaf() && !node->isCollapsed();
        s.invisible = !_map->isVisible();
        return s;
    }

private:
    std::weak_ptr<MindNode> _node;
};

// A button of the tool bar over the tap-selected node; pressing it is a tap.
class ToolButtonAccessible final : public CanvasPartAccessible, public QAccessibleActionInterface
{
public:
    ToolButtonAccessible(MindMap *map, ToolButton button) : CanvasPartAccessible(map), _button(button) {}

    // The item is valid while the tool bar on the canvas contains this button; it stops being so
    // when the bar goes away, even if the interface still exists.
    bool isValid() const override { return _map && place().has_value(); }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? MindMapAccessible::toolButtonName(_button) : QString();
    }
    QRect rect() const override
    {
        const auto at = place();
        return at && _map ? QRect(_map->mapToGlobal(at->topLeft().toPoint()), at->size().toSize()) : QRect();
    }
    QAccessible::Role role() const override
    {
        return _button == ToolButton::More ? QAccessible::ButtonMenu : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !_map || !_map->isVisible() || !place();
        if (_button == ToolButton::More)
            s.hasPopup = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters because of the two base classes: the action interface lies at another
        // address than the object's first base, and the caller reads the returned void pointer as
        // that interface.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // Passes on the kind of button, not a position. The canvas looks the button up in a fresh
        // assembly, and nothing happens if it is gone by then.
        if (name == pressAction() && _map)
            _map->pressToolButton(_button);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    std::optional<QRectF> place() const
    {
        if (!_map)
            return std::nullopt;
        // Asks the canvas anew on each call, so the rectangle follows scrolling, zoom and
        // selection; the price is a node assembly per call.
        for (const auto &p : _map->shownToolButtons())
            if (p.button == _button)
                return p.rect;
        return std::nullopt;
    }

    ToolButton _button;
};

// Qt offers objects of all classes to its factories. Returning null for anything but a canvas lets
// Qt go on to its other factories.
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
    // Registered items belong to Qt's accessible cache, and having no QObject they would not leave
    // it by themselves. Deleting them by id here ends their life with the canvas interface.
    for (const auto &[uuid, item] : _children)
        QAccessible::deleteAccessibleInterface(item.id);
    for (const auto &[button, item] : _buttons)
        QAccessible::deleteAccessibleInterface(item.id);
}

QString MindMapAccessible::toolButtonName(ToolButton button)
{
    switch (button) {
    case ToolButton::Edit: return QStringLiteral("编辑");
    case ToolButton::AddChild: return QStringLiteral("添加子节点");
    case ToolButton::AddNext: return QStringLiteral("添加同级节点");
    case ToolButton::Info: return QStringLiteral("图片信息");
    case ToolButton::More: return QStringLiteral("更多");
    }
    return {};
}

QAccessibleInterface *MindMapAccessible::buttonItem(ToolButton button) const
{
    // Tied to the node it was made for: another node's bar gets new items.
    const auto selected = map() ? map()->controller().selectState().selectNode() : nullptr;
    if (const auto it = _buttons.find(button); it != _buttons.end()) {
        if (it->second.node.lock() == selected)
            return QAccessible::accessibleInterface(it->second.id);
        // The id is needed for the deletion, so the map entry goes afterwards.
        QAccessible::deleteAccessibleInterface(it->second.id);
        _buttons.erase(it);
    }
    auto *made = new ToolButtonAccessible(map(), button);
    // Registration hands the item over to Qt's cache; the map keeps the id and the node, not the
    // pointer.
    _buttons[button] = Child{QAccessible::registerAccessibleInterface(made), selected};
    return made;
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
    // The constructor takes nothing but a MindMap, so the static cast holds. The result is null
    // once the widget is gone, which callers check.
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
    MindMap *canvas = map();
    if (!canvas)
        return 0;
    // With 5 nodes, 3 buttons and 1 menu the count is 9: indexes 0 to 4 are nodes, 5 to 7 buttons
    // and 8 the menu. child() and indexOfChild() must keep to the same split.
    return int(shownNodes().size() + canvas->shownToolButtons().size() + canvas->openMenus().size());
}

QAccessibleInterface *MindMapAccessible::child(int index) const
{
    const auto nodes = shownNodes();
    if (index < 0)
        return nullptr;
    if (index >= int(nodes.size())) {
        MindMap *canvas = map();
        if (!canvas)
            return nullptr;
        const auto buttons = canvas->shownToolButtons();
        // The index is reduced group by group: with 5 nodes and 3 buttons, index 6 gives b = 1,
        // the second button, while index 8 gives b = 3 and so m = 0, the first menu.
        const int b = index - int(nodes.size());
        if (b < int(buttons.size()))
            return buttonItem(buttons[size_t(b)].button);
        const auto menus = canvas->openMenus();
        const int m = b - int(buttons.size());
        // Menus are real widgets, so Qt supplies their interfaces and nothing is stored for them
        // here.
        return m < int(menus.size()) ? QAccessible::queryAccessibleInterface(menus[size_t(m)]) : nullptr;
    }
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

// Makes no items: a node or button that child() has not handed out yet has no entry and cannot
// match, and an unknown interface gives -1.
int MindMapAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto nodes = shownNodes();
    for (int i = 0; i < int(nodes.size()); ++i) {
        const auto it = _children.find(nodes[size_t(i)]->uuid());
        if (it != _children.end() && QAccessible::accessibleInterface(it->second.id) == child)
            return i;
    }
    MindMap *canvas = map();
    if (!canvas || !child)
        return -1;
    const auto buttons = canvas->shownToolButtons();
    for (int i = 0; i < int(buttons.size()); ++i) {
        const auto it = _buttons.find(buttons[size_t(i)].button);
        if (it != _buttons.end() && QAccessible::accessibleInterface(it->second.id) == child)
            return int(nodes.size()) + i;
    }
    const auto menus = canvas->openMenus();
    // A menu's interface is not in either map, so it is recognised by the QMenu behind it.
    for (int i = 0; i < int(menus.size()); ++i)
        if (child->object() == menus[size_t(i)])
            return int(nodes.size() + buttons.size()) + i;
    return -1;
}

QAccessibleInterface *MindMapAccessible::childAt(int x, int y) const
{
    // The coordinates are screen coordinates, as are the rectangles of the items. The index of the
    // first button equals the number of nodes, which is where the first loop starts.
    const auto nodes = shownNodes();
    // The tool bar stands over the nodes.
    for (int i = int(nodes.size()); i < childCount(); ++i) {
        QAccessibleInterface *item = child(i);
        if (item && item->rect().contains(x, y))
            return item;
    }
    for (int i = 0; i < int(nodes.size()); ++i) {
        QAccessibleInterface *item = child(i);
        if (item && item->rect().contains(x, y))
            return item;
    }
    return nullptr;
}

} // namespace mindmap
