/*
 * Draws one item of the tree as a row and turns mouse, keys, menu and drops into controller calls.
 * The expander, check box and buttons are child widgets, while the name, highlight and drop
 * overlay are painted. setNode() binds the row to a node, whose changes then refresh the children
 * and repaint; the list may later bind the same row to another node. During a drag the row is
 * first asked whether it accepts, then follows the pointer, and ends with a leave or a drop. Work
 * that outlasts a call must not rely on the row, which can be deleted or rebound meanwhile.
 */
#include "app/view/desktop/task/tree/task_node_widget.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/task/tree/task_node_check_box.h"
#include "app/view/desktop/task/tree/task_node_drag_feedback.h"
#include "app/view/desktop/task/tree/task_node_expander.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/task/tree/task_node_name_dialog.h"
#include "app/view/desktop/task/tree/task_node_texts.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/drag/drag_zone_position.h"
#include "app/widgets/drag/tree_drag_layer.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/key_hold.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace tavrio {

namespace text = task_node_text;

namespace {

// The slot for the expander is reserved even when the item has no children, so names at one depth
// line up.
constexpr int kSlot = 24;
constexpr int kButtonSide = 24;
constexpr int kGap = 6;
// The row's box sits this far in from the list's sides.
constexpr int kInset = 4;

} // namespace

TaskNodeWidget::TaskNodeWidget(TaskNodeListController *controller, TreeDragLayer *dragLayer, QWidget *parent)
    : QWidget(parent), _controller(controller), _dragLayer(dragLayer)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    _expander = new TaskNodeExpander(this);
    connect(_expander, &QAbstractButton::clicked, this, [this] {
        if (_node)
            _controller->toggleExpand(_node);
    });
    _check = new TaskNodeCheckBox(this);
    connect(_check, &QAbstractButton::clicked, this, [this] {
        // The box shows the stored state until the change is written and the row repaints.
        refreshChildren();
        // The node's own state decides, not the box's, so a click on an item whose box is disabled
        // writes nothing.
        if (_node && _node->checkboxEnabled())
            content::startDetached(_controller->changeTaskCompleted(_node), QStringLiteral("[TaskNodeRow] complete"));
    });
    _more = new DesktopIconButton(
        QStringLiteral("more_vert"), 16,
        doc_tree_style::roundIconButton(tokens, kButtonSide, desktop_kit::withAlpha(tokens.neutralMutedColor(), 0.72)),
        text::kMore, this);
    // _menu follows the menu that showActionMenu() opened and decides whether this click is to
    // open one.
    connect(_more, &QAbstractButton::clicked, this, [this] {
        if (_menu.clickOpens())
            showActionMenu();
    });
}

TaskNodeWidget::~TaskNodeWidget() = default;

// Binds the row to a node and its place among the visible ones. A new node also clears the drop
// state, which belonged to the old one; the same node keeps it, so a rebuild during a drag does
// not wipe the overlay.
void TaskNodeWidget::setNode(TaskTreeNodePtr node, int index)
{
    if (_node != node) {
        // Without this a reused row would go on refreshing for the node it showed before.
        disconnect(_nodeChanged);
        _node = std::move(node);
        _position = DragPosition::none;
        _willAccept = false;
        if (_node)
            _nodeChanged = connect(_node.get(), &TaskTreeNode::changed, this, [this] {
                refreshChildren();
                update();
            });
    }
    // Updated even for the same node: rows inserted or removed above shift it, and the move
    // commands go by this index.
    _index = index;
    refreshChildren();
    update();
}

// Copies the node's state into the child widgets and places them again. While a drop zone is
// marked the children are hidden, as they would otherwise lie over the painted overlay.
void TaskNodeWidget::refreshChildren()
{
    if (!_node)
        return;
    const bool plain = _position == DragPosition::none;
    _expander->setExpanded(_node->isExpanded);
    _expander->setVisible(plain && _node->hasChildren());
    _check->setState(_node->checkboxValue(), _node->checkboxEnabled(), _node->shouldShowAsGray());
    // The painted name is invisible to assistive tools, so the box and the row both carry it as
    // accessible name.
    _check->setAccessibleName(text::displayName(*_node->taskNode));
    _check->setVisible(plain);
    const bool live = plain && _controller->isTerminalConnected(_node->uuid());
    // Few items have a terminal: the button is made the first time one shows.
    if (live && !_terminal)
        makeTerminalButton();
    if (_terminal)
        _terminal->setVisible(live);
    _more->setVisible(plain);
    setAccessibleName(text::displayName(*_node->taskNode));
    layoutChildren();
}

void TaskNodeWidget::makeTerminalButton()
{
    const auto &tokens = DesktopLayoutTokens::current();
    _terminal = new DesktopIconButton(QStringLiteral("terminal"), 16,
                                      doc_tree_style::roundIconButton(tokens, kButtonSide, tokens.primaryColor()),
                                      text::kTerminal, this);
    connect(_terminal, &QAbstractButton::clicked, this, [this] {
        if (!_node)
            return;
        // openTerminal() takes no item, so the row's item is selected first.
        _controller->setSelectedNode(_node);
        _controller->openTerminal();
    });
    _terminal->show();
}

bool TaskNodeWidget::selected() const
{
    return _controller->isSelected(_node);
}

// The left edge grows with the depth: 4 + 4 = 8 for a top item, and 8 plus two indent steps at
// depth 2.
int TaskNodeWidget::contentLeft() const
{
    return kInset + 4 + (_node ? _node->depth : 0) * kIndentStep;
}

// The space left for the name between the check box and the first visible button. In a row 400
// wide the more button stands at 366 and the name ends at 360; with the terminal button at 340 it
// ends at 334. A deep item in a narrow row gets a width of 0 instead of a negative one.
QRect TaskNodeWidget::nameRect() const
{
    const int left = contentLeft() + kSlot + _check->width() + kGap;
    const int right = (_terminal && _terminal->isVisible() ? _terminal->x() : _more->x()) - kGap;
    return QRect(left, 0, std::max(0, right - left), height());
}

// The terminal button is placed from the more button's position, so that one has to be moved
// first.
void TaskNodeWidget::layoutChildren()
{
    const int left = contentLeft();
    _expander->move(left + (kSlot - TaskNodeExpander::kSide) / 2, (height() - TaskNodeExpander::kSide) / 2);
    _check->move(left + kSlot, (height() - _check->height()) / 2);
    _more->move(width() - kInset - kGap - kButtonSide, (height() - kButtonSide) / 2);
    if (_terminal)
        _terminal->move(_more->x() - 2 - kButtonSide, (height() - kButtonSide) / 2);
}

void TaskNodeWidget::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

// Paints from back to front: highlight, name, then the overlay, which must come last to cover the
// name.
void TaskNodeWidget::paintEvent(QPaintEvent *)
{
    if (!_node)
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel puts the centre of the 1 wide outline in the middle of a pixel, so its
    // straight edges stay sharp under antialiasing.
    const QRectF box = QRectF(rect()).adjusted(kInset + 0.5, 1.5, -kInset - 0.5, -1.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    // Selection wins over hover and focus, so a selected row looks the same under the pointer.
    if (selected()) {
        p.fillPath(shape, desktop_kit::withAlpha(tokens.primaryColor(), tokens.isDark() ? 0.16 : 0.10));
        p.setPen(QPen(desktop_kit::withAlpha(tokens.primaryColor(), 0.22), 1));
        p.drawPath(shape);
    } else if (_hovered || hasFocus()) {
        p.fillPath(shape, tokens.neutralSurfaceHoverColor());
    }
    const QFont font = tokens.font(14);
    p.setFont(font);
    QColor colour = tokens.neutralTextColor();
    // Gray is tested before completed, so an item that is both gets the faint colour.
    if (_node->shouldShowAsGray())
        colour = tokens.neutralFaintColor();
    else if (_node->isCompleted())
        colour = tokens.neutralMutedColor();
    p.setPen(colour);
    const QRect name = nameRect();
    p.drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(text::displayName(*_node->taskNode), Qt::ElideRight, name.width()));
    paintOverlay(p);
}

void TaskNodeWidget::paintOverlay(QPainter &p)
{
    if (_position == DragPosition::none)
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    const QRectF r(rect());
    p.fillRect(r, DesktopLayoutTokens::shadowColor(0.8));
    p.setFont(tokens.font(12, QFont::Medium));
    const QRectF textBox = r.adjusted(10, 3, -10, -3);
    if (_position == DragPosition::center) {
        const QColor blue = tokens.blueColor();
        p.setPen(QPen(blue, 2));
        p.setBrush(Qt::NoBrush);
        // The 2 wide pen reaches 1 to either side of its path; moved in by 1, the frame stays
        // inside the row.
        p.drawRect(r.adjusted(1, 1, -1, -1));
        p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text::kDropInside);
        return;
    }
    const bool top = _position == DragPosition::top;
    const QColor yellow = tokens.amberColor();
    p.setPen(yellow);
    p.drawText(textBox, (top ? Qt::AlignTop : Qt::AlignBottom) | Qt::AlignLeft,
               top ? text::kDropTop : text::kDropBottom);
    p.fillRect(QRectF(r.left(), top ? r.top() : r.bottom() - 1, r.width(), 2), yellow);
}

// A press may become a drag or a click, so nothing is selected yet. The drag gets its own pointer
// to the node and does not depend on what this row shows later.
void TaskNodeWidget::mousePressEvent(QMouseEvent *event)
{
    if (!_node || event->button() != Qt::LeftButton)
        return;
    _pressed = true;
    const TaskTreeNodePtr node = _node;
    _dragLayer->press(
        node, [node](QWidget *window) -> QWidget * { return new TaskNodeDragFeedback(node, window); },
        event->globalPosition().toPoint());
}

void TaskNodeWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (_pressed)
        _dragLayer->move(event->globalPosition().toPoint());
}

// Ends the drag or, when nothing was dropped and the pointer is still over the row, selects the
// item. Releasing elsewhere selects nothing.
void TaskNodeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_pressed || event->button() != Qt::LeftButton)
        return;
    _pressed = false;
    // The release may carry out a drop, and the row may not survive it. The guard therefore stands
    // first in the test below, ahead of the members.
    const QPointer<TaskNodeWidget> self(this);
    const bool dropped = _dragLayer->release(event->globalPosition().toPoint());
    if (self && !dropped && _node && rect().contains(event->position().toPoint()))
        _controller->setSelectedNode(_node);
}

void TaskNodeWidget::keyPressEvent(QKeyEvent *event)
{
    if (!_node)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: _controller->setSelectedNode(_node); return;
    case Qt::Key_Right:
    case Qt::Key_Left:
        // Right opens and Left closes; a key that asks for the present state does nothing.
        // Collapsed with Right compares false with true and toggles, collapsed with Left compares
        // false with false and does not.
        if (_node->hasChildren() && _node->isExpanded != (event->key() == Qt::Key_Right))
            _controller->toggleExpand(_node);
        return;
    case Qt::Key_F2: runAction(QStringLiteral("rename")); return;
    case Qt::Key_Delete: runAction(QStringLiteral("delete")); return;
    case Qt::Key_Menu: showActionMenu(); return;
    default: break;
    }
    // Other keys, Up and Down among them, go on to the parent, where the page uses those two to
    // walk the rows.
    QWidget::keyPressEvent(event);
}

void TaskNodeWidget::enterEvent(QEnterEvent *)
{
    _hovered = true;
    update();
}

void TaskNodeWidget::leaveEvent(QEvent *)
{
    _hovered = false;
    update();
}

// The values are keys, not labels: runItemAction() and the glyph table in showActionMenu() match
// the same strings, so a new entry needs all three.
QList<TaskNodeWidget::MenuEntry> TaskNodeWidget::menuEntries() const
{
    return {{QStringLiteral("add"), text::kAddChild, true},
            {QStringLiteral("rename"), text::kRename, true},
            {QStringLiteral("moveUp"), text::kMoveUp, _controller->canMoveUp(_index)},
            {QStringLiteral("moveDown"), text::kMoveDown, _controller->canMoveDown(_index)},
            {QStringLiteral("delete"), text::kDelete, true}};
}

namespace {

// The name dialog opens on the item as stored now; an item deleted meanwhile opens none.
QCoro::Task<void> openNameDialog(QPointer<QWidget> context, QPointer<TaskNodeListController> c, TaskTreeNodePtr node,
                                 bool rename)
{
    // The pointers are checked here and again after the read, since the tree or the window can go
    // while it is awaited.
    if (!c || !context)
        co_return;
    // Keys typed while the item is read are not the row's: a Delete there would delete it.
    const QPointer<ui_kit::KeyHold> hold = ui_kit::KeyHold::start(context->window(), QApplication::focusWidget(),
                                                                  context->isActiveWindow());
    const auto stored = co_await c->storedItem(node->uuid());
    if (!stored || !c || !context) {
        // No dialog will follow to take the keys, so the hold is ended here.
        if (hold)
            hold->settle();
        co_return;
    }
    // A rename starts from the stored name, not the displayed one: an unnamed item opens with an
    // empty field instead of "未命名任务项".
    TaskNodeNameDialog::open(context, rename ? text::kRenameDialogTitle : text::kAddDialogTitle,
                             rename ? stored->name.value_or(QString()) : QString(),
                             [c, node, rename](QString name) -> QCoro::Task<void> {
                                 if (!c)
                                     co_return;
                                 if (rename)
                                     co_await c->rename(node, name);
                                 else
                                     co_await c->createTaskNode(node, name);
                             });
}

// Stands outside the class so that it can run when the row is gone, as after a choice in the menu.
// The index serves only the two moves; the other actions go by the node. An unknown value does
// nothing.
void runItemAction(QWidget *context, TaskNodeListController &controller, const TaskTreeNodePtr &node, int index,
                   const QString &value)
{
    QPointer<TaskNodeListController> c(&controller);
    if (value == QStringLiteral("add") || value == QStringLiteral("rename")) {
        content::startDetached(openNameDialog(context, c, node, value == QStringLiteral("rename")),
                               QStringLiteral("[TaskNodeRow] name"));
    } else if (value == QStringLiteral("moveUp")) {
        content::startDetached(controller.moveUp(index), QStringLiteral("[TaskNodeRow] move up"));
    } else if (value == QStringLiteral("moveDown")) {
        content::startDetached(controller.moveDown(index), QStringLiteral("[TaskNodeRow] move down"));
    } else if (value == QStringLiteral("delete")) {
        content::startDetached(controller.deleteNode(node), QStringLiteral("[TaskNodeRow] delete"));
    }
}

} // namespace

// The way in for keys: it runs at once, so the row's present node and index can be used directly.
void TaskNodeWidget::runAction(const QString &value)
{
    if (_node)
        runItemAction(this, *_controller, _node, _index, value);
}

void TaskNodeWidget::showActionMenu()
{
    // The tree may be built again while the menu is open, this row deleted or showing
    // another item: the choice goes to the item it was made for, where the tree has it now.
    QPointer<TaskNodeListController> c(_controller);
    // The window serves as the dialog's context because it does not go away with a rebuilt row.
    QPointer<QWidget> context(window());
    const QString uuid = _node ? _node->uuid() : QString();
    // A value missing from this table would give an empty glyph name, not an error.
    static const QHash<QString, QString> glyphs{{QStringLiteral("add"), QStringLiteral("add")},
                                                {QStringLiteral("rename"), QStringLiteral("edit")},
                                                {QStringLiteral("moveUp"), QStringLiteral("arrow_upward")},
                                                {QStringLiteral("moveDown"), QStringLiteral("arrow_downward")},
                                                {QStringLiteral("delete"), QStringLiteral("delete")}};
    std::vector<ui_kit::DropMenu> entries;
    for (const auto &entry : menuEntries()) {
        const QString value = entry.value;
        auto menu = doc_tree_style::menuEntry(
            entry.label, glyphs.value(value),
            [c, context, uuid, value] {
            if (!c || !context)
                return;
            // Node and index are both looked up by uuid at the time of the choice, so a move
            // starts from the item's present place and not from where it stood when the menu
            // opened.
            if (const TaskTreeNodePtr now = c->findNode(uuid))
                runItemAction(context, *c, now, c->visibleIndexOf(uuid), value);
            else
                // The tree was loaded again without it while the menu was open.
                content::startDetached(c->itemWasDeleted(), QStringLiteral("[TaskNodeRow] gone"));
            },
            value == QStringLiteral("delete"));
        // Fixed when the menu opens; it does not follow changes made while the menu is up.
        menu.enabled = entry.enabled;
        entries.push_back(std::move(menu));
    }
    ui_kit::DropMenuOptions options;
    options.width = 160;
    options.itemHeight = 36;
    options.alignment = ui_kit::Alignment::bottomLeft();
    // 24 for the button less 160 for the menu gives -136, which brings their right edges into
    // line. A change of either width has to be carried over here.
    options.offset = QPointF(-136, 4);
    _menu.track(ui_kit::showDropMenu(_more, std::move(entries), options));
}

// The answer is remembered, because dragMoveAt() marks a zone only on a row that accepts.
bool TaskNodeWidget::dragWillAccept(const TaskTreeNodePtr &dragged)
{
    _willAccept = TaskTreeNode::canDrag(_node, dragged);
    return _willAccept;
}

// The position passed in is ignored in favour of the global pointer kept on the controller, so the
// row's box is mapped to global coordinates before the two are compared.
void TaskNodeWidget::dragMoveAt(const QPointF &)
{
    if (!_willAccept)
        return;
    const QRectF global(QPointF(mapToGlobal(QPoint(0, 0))), QSizeF(size()));
    const DragPosition position = dragZonePositionAt(global, QPointF(_controller->dragPointer), kCenterZone);
    // Moves come in great numbers, so children are laid out and the row repainted only when the
    // zone changes.
    if (position != _position) {
        _position = position;
        refreshChildren();
        update();
    }
}

// Brings back the children that the overlay had hidden.
void TaskNodeWidget::dragLeave()
{
    _position = DragPosition::none;
    _willAccept = false;
    refreshChildren();
    update();
}

// Zone and target are copied before the drop state is cleared, since the move still needs them.
// Clearing comes first so that the row looks normal again while the move is being written.
void TaskNodeWidget::dragAccept(const TaskTreeNodePtr &dragged)
{
    const DragPosition position = _position;
    const TaskTreeNodePtr target = _node;
    _position = DragPosition::none;
    _willAccept = false;
    refreshChildren();
    update();
    content::startDetached(_controller->moveTaskNodeByDrag(target, dragged, position),
                           QStringLiteral("[TaskNodeRow] drop"));
}

} // namespace tavrio
