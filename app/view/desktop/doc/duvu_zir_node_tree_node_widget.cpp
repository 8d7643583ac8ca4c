/*
 * Draws and drives one reusable row of the document tree. setNode() binds the row to a node and
 * clears what the previous one left behind; painting and input then work from that node and the
 * tree controller's current selection. Mouse events pass through the shared drag layer, which
 * reports whether a release was a drop, and only a release that was not one opens the document. As
 * a drop target the row first decides whether it accepts a drag, then tracks the zone under the
 * pointer, and finally hands the move to the controller.
 */
#include "app/view/desktop/doc/duvu_zir_node_tree_node_widget.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/create_doc_button.h"
#include "app/view/desktop/doc/desktop_doc_colors.h"
#include "app/view/desktop/doc/doc_node_icon.h"
#include "app/view/desktop/doc/doc_node_rename_dialog.h"
#include "app/view/desktop/doc/doc_tree_drag_layer.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/drag/drag_zone_position.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

constexpr int kRowToggleSide = 20;
constexpr int kRowMoreSide = 24;
constexpr int kRowGap = 6;

} // namespace

DuvuZirNodeTreeNodeWidget::DuvuZirNodeTreeNodeWidget(DuvuZirTreeController *controller, DocTreeDragLayer *dragLayer,
                                                     QWidget *parent)
    : QWidget(parent), _controller(controller), _dragLayer(dragLayer)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // This button stands only until the first setNode(), which replaces it with one that matches
    // the node.
    _toggle = new DesktopIconButton(doc_node_icon::kCollapsed, 18,
                                    doc_tree_style::roundIconButton(tokens, kRowToggleSide, tokens.neutralMutedColor()),
                                    kExpand, this);
    connect(_toggle, &QAbstractButton::clicked, this, &DuvuZirNodeTreeNodeWidget::toggleExpanded);
    _create = new CreateDocButton(controller, this);
    _more = new DesktopIconButton(
        QStringLiteral("more_vert"), 16,
        doc_tree_style::roundIconButton(tokens, kRowMoreSide, desktop_kit::withAlpha(tokens.neutralMutedColor(), 0.72)),
        kMoreName, this);
    connect(_more, &QAbstractButton::clicked, this, [this] {
        if (_menu.clickOpens())
            showActionMenu();
    });
}

// The node and its docNode must not be null, as both are read without a check. The drop state is
// reset because a drag may have been over the row while it showed another node.
void DuvuZirNodeTreeNodeWidget::setNode(DuvuZirTreeNodePtr node, int sectionIndent)
{
    _node = std::move(node);
    _sectionIndent = sectionIndent;
    _position = DragPosition::none;
    _accept = false;
    const auto &tokens = DesktopLayoutTokens::current();
    const bool isSelected = selected();
    const QColor colour = doc_node_icon::colorOf(tokens, isSelected);
    const bool hasChildren = !_node->children.isEmpty();
    // A rebuilt toggle keeps the row's colour and the node's direction; the old one may
    // be inside its own click.
    _toggle->hide();
    _toggle->deleteLater();
    _toggle = new DesktopIconButton(_node->expanded ? doc_node_icon::kExpanded : doc_node_icon::kCollapsed, 18,
                                    doc_tree_style::roundIconButton(tokens, kRowToggleSide, colour),
                                    _node->expanded ? kCollapse : kExpand, this);
    // The connection belonged to the old button, so each replacement has to be connected again.
    connect(_toggle, &QAbstractButton::clicked, this, &DuvuZirNodeTreeNodeWidget::toggleExpanded);
    _toggle->setVisible(hasChildren);
    // showButtons() may have hidden these two during a drag over the previous node.
    _create->show();
    _more->show();
    _create->setTarget(_node, std::nullopt, std::nullopt);
    setAccessibleName(_node->docNode->title.value_or(QString()));
    layoutChildren();
    update();
}

// The row stores no selected flag. Painting asks again each time, while setNode() fixes the answer
// into the toggle's colour.
bool DuvuZirNodeTreeNodeWidget::selected() const
{
    const auto current = _controller->currentDocNodeUuid();
    return _node && current && *current == _node->uuid();
}

int DuvuZirNodeTreeNodeWidget::contentLeft() const
{
    // A node at depth 2 in a section inset by 12 starts at 12 + 2 * 12 + 6 = 42.
    return _sectionIndent + (_node ? _node->depth : 0) * kIndentStep + kRowGap;
}

QRect DuvuZirNodeTreeNodeWidget::titleRect() const
{
    // With content starting at 42 the title starts at 42 + 20 + 6 = 68. The right end comes from
    // the create button's position, so layoutChildren() must have run; on a very narrow row the
    // width stops at 0 instead of going negative.
    const int left = contentLeft() + kRowToggleSide + kRowGap;
    const int right = _create->geometry().left() - kRowGap;
    return QRect(left, 0, std::max(0, right - left), height());
}

void DuvuZirNodeTreeNodeWidget::layoutChildren()
{
    const int y = (height() - kRowToggleSide) / 2;
    _toggle->move(contentLeft(), y);
    // Placed from the right edge inwards: in a row 300 wide this button sits at x = 300 - 6 - 24 =
    // 270. The create button is measured from it and so has to be moved after it.
    _more->move(width() - kRowGap - kRowMoreSide, (height() - kRowMoreSide) / 2);
    _create->move(_more->x() - 2 - CreateDocButton::kSide, (height() - CreateDocButton::kSide) / 2);
}

void DuvuZirNodeTreeNodeWidget::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

void DuvuZirNodeTreeNodeWidget::paintEvent(QPaintEvent *)
{
    if (!_node)
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    const bool isSelected = selected();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    // The clip also rounds the corners of the drop overlay, which fills plain rectangles.
    p.setClipPath(shape);
    if (isSelected)
        p.fillPath(shape, DesktopDocColors::accentSoft(tokens));
    else if (_hovered || hasFocus())
        p.fillPath(shape, tokens.neutralSurfaceHoverColor());
    // Only a leaf paints its type icon, since a node with children has the toggle in that place.
    // The 16 pixel icon is centred in the 20 pixel slot: for content at 42 it is drawn at x = 44,
    // y = 10.
    if (_node->children.isEmpty()) {
        const QRectF icon(contentLeft() + (kRowToggleSide - 16) / 2.0, (height() - 16) / 2.0, 16, 16);
        doc_node_icon::paint(p, icon, *_node->docNode, isSelected, tokens);
    }
    const QFont font = tokens.font(13, isSelected ? QFont::Bold : QFont::Medium);
    p.setFont(font);
    p.setPen(isSelected ? tokens.primaryStrongColor() : tokens.neutralMutedColor());
    const QRect title = titleRect();
    p.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(_node->docNode->title.value_or(QString()), Qt::ElideRight, title.width()));
    // Painted last because it has to cover the title and icon.
    paintOverlay(p);
}

void DuvuZirNodeTreeNodeWidget::paintOverlay(QPainter &p)
{
    if (_position == DragPosition::none)
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    const QRectF r(rect());
    // At 0.92 opacity the row's own content still shows faintly through.
    p.fillRect(r, desktop_kit::withAlpha(tokens.neutralSurfaceRaisedColor(), 0.92));
    const QFont font = tokens.font(12, QFont::Medium);
    p.setFont(font);
    const QColor amber = tokens.amberColor(), primary = tokens.primaryColor();
    // The right 96 pixels are kept free for the inside zone, so in a row 300 wide the text runs
    // from 10 to 204.
    const QRectF textBox = r.adjusted(10, 2, -kCenterZone, -2);
    if (_position == DragPosition::center) {
        p.setPen(QPen(primary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
        p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, kDropInside);
        return;
    }
    // None and center have been dealt with, so whatever is not top is drawn as bottom. The bar is
    // 2 pixels thick, at y = 0 for top or y = 34 for bottom in a row 36 high.
    const bool top = _position == DragPosition::top;
    p.setPen(amber);
    p.drawText(textBox, (top ? Qt::AlignTop : Qt::AlignBottom) | Qt::AlignLeft, top ? kDropTop : kDropBottom);
    p.fillRect(QRectF(r.left(), top ? r.top() : r.bottom() - 2, r.width(), 2), amber);
    // The zone that drops inside.
    const QRectF zone(r.right() - kCenterZone, r.top(), kCenterZone, r.height());
    // The glyph covers 6 to 22 pixels from the zone's left edge, and the label starts at 26, which
    // leaves a gap of 4.
    desktop_kit::drawGlyph(p, QRectF(zone.left() + 6, zone.center().y() - 8, 16, 16),
                           QStringLiteral("center_focus_strong"), 14, primary);
    p.setPen(primary);
    p.drawText(zone.adjusted(26, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, kDropZone);
}

void DuvuZirNodeTreeNodeWidget::mousePressEvent(QMouseEvent *event)
{
    if (!_node)
        return;
    if (event->button() == Qt::RightButton) {
        showContextMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Nothing is opened on the press, because it may be the start of a drag;
        // mouseReleaseEvent() decides.
        _pressed = true;
        _dragLayer->press(_node, selected(), event->globalPosition().toPoint());
    }
}

void DuvuZirNodeTreeNodeWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking delivers moves without a button held, so only those after a left press go to
    // the drag layer.
    if (_pressed)
        _dragLayer->move(event->globalPosition().toPoint());
}

void DuvuZirNodeTreeNodeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_pressed || event->button() != Qt::LeftButton)
        return;
    _pressed = false;
    // The row may be destroyed while release() runs. The pointer is tested first in the condition
    // below, before anything touches a member.
    const QPointer<DuvuZirNodeTreeNodeWidget> self(this);
    const bool dropped = _dragLayer->release(event->globalPosition().toPoint());
    // A press that ends outside the row without a drop does nothing, so the user can back out of a
    // click.
    if (self && !dropped && rect().contains(event->position().toPoint()))
        openDocNode();
}

void DuvuZirNodeTreeNodeWidget::keyPressEvent(QKeyEvent *event)
{
    if (!_node)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: openDocNode(); return;
    case Qt::Key_Right:
    case Qt::Key_Left:
        // Right only expands and Left only collapses: on an expanded node Right compares true with
        // true and nothing is toggled. The key is consumed either way, also on a leaf.
        if (!_node->children.isEmpty() && _node->expanded != (event->key() == Qt::Key_Right))
            toggleExpanded();
        return;
    case Qt::Key_F2: runAction(QStringLiteral("rename")); return;
    case Qt::Key_Delete: runAction(QStringLiteral("delete")); return;
    // The keyboard gives no pointer position, so the menu opens at the row's lower edge where its
    // content begins.
    case Qt::Key_Menu: showContextMenu(mapToGlobal(QPoint(contentLeft(), height()))); return;
    default: break;
    }
    if (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier)) {
        showContextMenu(mapToGlobal(QPoint(contentLeft(), height())));
        return;
    }
    QWidget::keyPressEvent(event);
}

void DuvuZirNodeTreeNodeWidget::enterEvent(QEnterEvent *)
{
    _hovered = true;
    update();
}

void DuvuZirNodeTreeNodeWidget::leaveEvent(QEvent *)
{
    _hovered = false;
    update();
}

void DuvuZirNodeTreeNodeWidget::toggleExpanded()
{
    if (!_node)
        return;
    // The node is flipped first, so that the write and the views told by the signal both see the
    // new state. The signal may lead back to setNode() while the toggle's click is still being
    // handled.
    _node->toggleExpanded();
    content::startDetached(_controller->writeDocTreeExpandStatus(_node->docNode->docGroupId),
                           QStringLiteral("[DocTreeRow] expand"));
    emit _controller->updateView();
}

void DuvuZirNodeTreeNodeWidget::openDocNode()
{
    // Needs a node. The key handler has checked for one, and a press is recorded only on a row
    // that has one.
    content::startDetached(_controller->openDocNode(*_node->docNode), QStringLiteral("[DocTreeRow] open"));
}

namespace {

void deleteWithSubtree(DuvuZirTreeController &controller, const DuvuZirTreeNodePtr &node)
{
    QList<DuvuZirTreeNodePtr> nodes;
    // The node is held by its parent or the roots; the pre-order walk starts at it.
    node->getList(nodes, node);
    QList<DuvuZirNodePtr> rows;
    for (const auto &n : nodes)
        rows << n->docNode;
    // The whole subtree goes in one call: a node with two leaf children gives three rows.
    content::startDetached(controller.deleteDocNodeList(rows), QStringLiteral("[DocTreeRow] delete"));
}

void runNodeAction(QWidget *context, DuvuZirTreeController &controller, const DuvuZirTreeNodePtr &node,
                   const QString &value)
{
    // The context is the dialog's parent: the row itself for a shortcut, its window for a menu
    // choice. Unknown values do nothing.
    if (value == QStringLiteral("rename"))
        DocNodeRenameDialog::open(context, &controller, node->docNode);
    else if (value == QStringLiteral("delete"))
        deleteWithSubtree(controller, node);
    else if (value == QStringLiteral("moveUp"))
        content::startDetached(controller.moveDocNode(node->docNode, -1), QStringLiteral("[DocTreeRow] move up"));
    else if (value == QStringLiteral("moveDown"))
        content::startDetached(controller.moveDocNode(node->docNode, 1), QStringLiteral("[DocTreeRow] move down"));
    else if (value == QStringLiteral("openRight"))
        controller.openRightDocNode(*node->docNode);
}

} // namespace

void DuvuZirNodeTreeNodeWidget::runAction(const QString &value)
{
    // Acts on the row's own node at once, unlike menuAction(), whose choice comes later.
    if (_node)
        runNodeAction(this, *_controller, _node, value);
}

std::function<void()> DuvuZirNodeTreeNodeWidget::menuAction(const QString &value) const
{
    // The tree may be built again while the menu is open, this row deleted or showing
    // another node: the choice goes to the node it was made for, as the tree has it now.
    QPointer<DuvuZirTreeController> controller(_controller);
    // The window stands in for the row as dialog parent, because the row may be gone when an entry
    // is chosen.
    QPointer<QWidget> window(this->window());
    return [controller, window, node = _node, value] {
        if (!controller || !window || !node)
            return;
        // If the tree no longer has the node, the choice is dropped.
        if (const DuvuZirTreeNodePtr now = controller->currentNodeOf(node))
            runNodeAction(window, *controller, now, value);
    };
}

void DuvuZirNodeTreeNodeWidget::showActionMenu()
{
    const auto act = [this](const QString &value) { return menuAction(value); };
    std::vector<ui_kit::DropMenu> entries;
    entries.push_back(doc_tree_style::menuEntry(kRename, QStringLiteral("edit"), act(QStringLiteral("rename"))));
    entries.push_back(
        doc_tree_style::menuEntry(kDelete, QStringLiteral("delete"), act(QStringLiteral("delete")), true));
    entries.push_back(doc_tree_style::menuDivider());
    entries.push_back(
        doc_tree_style::menuEntry(kMoveUp, QStringLiteral("arrow_upward"), act(QStringLiteral("moveUp"))));
    entries.push_back(
        doc_tree_style::menuEntry(kMoveDown, QStringLiteral("arrow_downward"), act(QStringLiteral("moveDown"))));
    entries.push_back(
        doc_tree_style::menuEntry(kOpenRight, QStringLiteral("open_in_new"), act(QStringLiteral("openRight"))));
    ui_kit::DropMenuOptions options;
    options.width = 180;
    options.itemHeight = 36;
    options.alignment = ui_kit::Alignment::bottomLeft();
    options.offset = QPointF(-152, 4);
    _menu.track(ui_kit::showDropMenu(_more, std::move(entries), options));
}

void DuvuZirNodeTreeNodeWidget::showContextMenu(const QPoint &globalPos)
{
    const auto act = [this](const QString &value) { return menuAction(value); };
    std::vector<ui_kit::DropMenu> entries;
    entries.push_back(doc_tree_style::menuEntry(kRename, QStringLiteral("edit"), act(QStringLiteral("rename"))));
    entries.push_back(
        doc_tree_style::menuEntry(kDelete, QStringLiteral("delete"), act(QStringLiteral("delete")), true));
    entries.push_back(
        doc_tree_style::menuEntry(kMoveUp, QStringLiteral("arrow_upward"), act(QStringLiteral("moveUp"))));
    entries.push_back(
        doc_tree_style::menuEntry(kMoveDown, QStringLiteral("arrow_downward"), act(QStringLiteral("moveDown"))));
    entries.push_back(
        doc_tree_style::menuEntry(kOpenRight, QStringLiteral("open_in_new"), act(QStringLiteral("openRight"))));
    // The menu is anchored to an empty rectangle at the pointer, given in the window's coordinates
    // rather than the row's.
    QWidget *overlay = window();
    const QPointF at = overlay->mapFromGlobal(globalPos);
    _menu.track(ui_kit::showMouseDropMenu(this, QRectF(at, QSizeF(0, 0)), std::move(entries)));
}

bool DuvuZirNodeTreeNodeWidget::dragWillAccept(const DuvuZirTreeNodePtr &dragged)
{
    // The answer is kept for the rest of the drag: dragMoveAt() ignores the pointer until this has
    // returned true.
    _accept = _node && dragged && _controller->canMoveDocNode(*_node, *dragged);
    return _accept;
}

void DuvuZirNodeTreeNodeWidget::dragMoveAt(const QPointF &)
{
    if (!_accept)
        return;
    // The position passed in is not used. The row's rectangle is mapped to global coordinates and
    // tested against the controller's dragPointer.
    const QRectF global(QPointF(mapToGlobal(QPoint(0, 0))), QSizeF(size()));
    const DragPosition position = dragZonePositionAt(global, _controller->dragPointer, kCenterZone);
    // Buttons and painting are touched only when the zone changes, not on each pointer move.
    if (position != _position) {
        _position = position;
        showButtons();
        update();
    }
}

void DuvuZirNodeTreeNodeWidget::showButtons()
{
    // The drop overlay lies over the whole row, buttons included.
    const bool plain = _position == DragPosition::none;
    // A leaf's toggle must stay hidden after the drag too, or it would lie over the type icon.
    _toggle->setVisible(plain && _node && !_node->children.isEmpty());
    _create->setVisible(plain);
    _more->setVisible(plain);
}

void DuvuZirNodeTreeNodeWidget::dragLeave()
{
    // Acceptance is cleared as well, so a drag that comes back has to be accepted again.
    _position = DragPosition::none;
    _accept = false;
    showButtons();
    update();
}

void DuvuZirNodeTreeNodeWidget::dragAccept(const DuvuZirTreeNodePtr &dragged)
{
    // Copied before the reset below; otherwise the move would be sent with position none.
    const DragPosition position = _position;
    const DuvuZirTreeNodePtr target = _node;
    _position = DragPosition::none;
    _accept = false;
    showButtons();
    update();
    // The list rebuilds once the move is written.
    content::startDetached(_controller->moveDocNodeByDrag(target, dragged, position),
                           QStringLiteral("[DocTreeRow] drop"));
}

} // namespace tavrio
