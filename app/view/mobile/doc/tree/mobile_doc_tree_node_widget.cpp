/*
 * Shows one node as a row and turns presses, keys and drags into actions on it. A left press
 * starts a timer: a release before it fires opens the node, while its firing hands the gesture to
 * the drag host, which then gets the moves and the release. The host in turn calls the drag
 * methods of whichever row lies under the finger, which may be another row than the pressed one.
 * That row keeps whether it accepts the node and which zone is marked, and painting shows the
 * zone.
 */
#include "app/view/mobile/doc/tree/mobile_doc_tree_node_widget.h"

#include "app/service/content/content_support.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_action_cluster.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_controller.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_drag_host.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_drop_zone.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_icon_action.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_menus.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "ui_kit/utils/accessible_item.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace tavrio {

using T = MobileDocTreeTexts;

namespace {

// A finger that wanders this far before the long press fires is scrolling, not dragging.
constexpr double kPressSlop = 10;

// Any type other than the mind map gets the article icon.
QString typeIcon(const cloud_client::DuvuZirNode &row)
{
    return row.docNodeType == MobileDocTreeController::kMindMapType ? QStringLiteral("account_tree")
                                                                    : QStringLiteral("article");
}

class TypeIcon final : public QWidget
{
public:
    explicit TypeIcon(QString icon, QWidget *parent = nullptr) : QWidget(parent), _icon(std::move(icon))
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, 18, MobileKitStyle::current().onSurfaceVariant);
    }

private:
    QString _icon;
};

// A row opens its node when tapped: a button to assistive tools, pressed like a tap.
QAccessibleInterface *treeNodeFactory(const QString &, QObject *object)
{
    // Returning null for other objects lets Qt go on to the next factory.
    if (auto *row = qobject_cast<MobileDocTreeNodeWidget *>(object)) {
        // The accessible object may outlive the row, so its action checks the guard first.
        QPointer<MobileDocTreeNodeWidget> guard(row);
        return new ui_kit::AccessiblePressable(row, QAccessible::Button, [guard] {
            if (guard)
                guard->openNode();
        });
    }
    return nullptr;
}

} // namespace

MobileDocTreeNodeWidget::MobileDocTreeNodeWidget(MobileDocTreeController *controller, DuvuZirTreeNodePtr node,
                                                 int depthOffset, MobileDocTreeDragHost *dragHost, QWidget *parent)
    : QWidget(parent), _controller(controller), _node(std::move(node)), _depthOffset(depthOffset), _dragHost(dragHost),
      _longPress(new QTimer(this))
{
    // A function-local static runs its initialiser once, so the factory is installed with the
    // first row and not again for later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(treeNodeFactory);
        return true;
    }();
    (void)accessible;
    setObjectName(QStringLiteral("mobileDocTreeNode"));
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::TabFocus);
    const QString title = _node->docNode->title.value_or(QString());
    setAccessibleName(title);
    _longPress->setSingleShot(true);
    _longPress->setInterval(MobileDocTreeDropZone::kLongPressMs);
    connect(_longPress, &QTimer::timeout, this, [this] {
        // The host is optional: without one a long press starts no drag, and its release is no tap
        // either, since the timer has run out by then.
        if (!_pressed || !_dragHost)
            return;
        _draggingThis = true;
        // Starts from the press position, which may be up to the slop away from the finger; the
        // next move brings the drag to the finger.
        _dragHost->dragStarted(this, _pressGlobal);
    });

    auto *row = new QHBoxLayout(this);
    // A node at depth 2 shown under a folder (offset 1) starts at 4 + 3 * 24 = 76 px.
    row->setContentsMargins(4 + (_node->depth + _depthOffset) * kIndent, 0, 4, 0);
    row->setSpacing(4);
    if (!_node->children.isEmpty()) {
        QPointer<MobileDocTreeNodeWidget> self(this);
        // The arrow and its label are chosen here from the node's state and are not changed by the
        // toggle; a newly built row shows the new state. The state itself lives in the shared
        // node, so it survives the replacement of this widget.
        _expand = new MobileDocTreeIconAction(_node->expanded ? QStringLiteral("expand_more")
                                                              : QStringLiteral("chevron_right"),
                                              _node->expanded ? T::kCollapse : T::kExpand, [self] {
                                                  if (!self)
                                                      return;
                                                  self->_node->toggleExpanded();
                                                  if (self->_controller)
                                                      self->_controller->updateView();
                                              });
        row->addWidget(_expand, 0, Qt::AlignVCenter);
    } else {
        row->addWidget(new TypeIcon(typeIcon(*_node->docNode)), 0, Qt::AlignVCenter);
    }
    _title = new MobileText(title, MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurface), 1);
    row->addWidget(_title, 1, Qt::AlignVCenter);

    QPointer<MobileDocTreeNodeWidget> self(this);
    _add = new MobileDocTreeIconAction(
        QStringLiteral("add"), T::kNewChild,
        [self] {
        if (self && self->_controller)
            content::startDetached(MobileDocTreeMenus::showCreateSheet(self->menuContext(), self->_controller,
                                                                       *self->_node->docNode, T::kNewChild),
                                   QStringLiteral("新建子节点失败"));
        },
        MobileKitStyle::current().primary);
    _more = new MobileDocTreeIconAction(QStringLiteral("more_horiz"), T::kMore, [self] {
        if (self && self->_controller)
            content::startDetached(
                MobileDocTreeMenus::showNodeSheet(self->menuContext(), self->_controller, self->_node),
                QStringLiteral("文档节点操作失败"));
    });
    row->addWidget(new MobileDocTreeActionCluster({_add, _more}), 0, Qt::AlignVCenter);
}

MobileDocTreeNodeWidget::~MobileDocTreeNodeWidget() = default;

// The cast goes from the host interface to the widget that implements it. Without a host, or with
// one that is no widget, the row itself serves.
QWidget *MobileDocTreeNodeWidget::menuContext()
{
    // The panel outlives a reload that rebuilds this row while a sheet or dialog is open.
    auto *panel = dynamic_cast<QWidget *>(_dragHost);
    return panel ? panel : this;
}

void MobileDocTreeNodeWidget::setZone(DragPosition zone)
{
    // Moves arrive far more often than the zone changes, so an unchanged zone causes no repaint.
    if (zone == _zone)
        return;
    _zone = zone;
    update();
}

void MobileDocTreeNodeWidget::dragEntered(const DuvuZirTreeNode &dragged)
{
    // Worked out once on entry and reused for each move until the drag leaves or drops. The zone
    // stays none until the first move over the row.
    _accepted = _controller && _controller->canMoveDocNode(*_node, dragged);
    setZone(DragPosition::none);
}

void MobileDocTreeNodeWidget::dragMovedOver(const QPointF &finger)
{
    if (!_accepted) {
        setZone(DragPosition::none);
        return;
    }
    // The finger comes in global coordinates, so the row's rectangle is mapped to them too. For a
    // row whose top is at y 100, a finger at y 120 tests y 108, 8 px into the 48 px row, which is
    // the top zone.
    const QRectF global(mapToGlobal(QPointF(0, 0)), QSizeF(size()));
    setZone(MobileDocTreeDropZone::zoneAt(MobileDocTreeDropZone::testedPoint(finger), global));
}

void MobileDocTreeNodeWidget::dragLeft()
{
    _accepted = false;
    setZone(DragPosition::none);
}

void MobileDocTreeNodeWidget::dropped(const DuvuZirTreeNodePtr &dragged)
{
    // Read before the reset below, which clears the mark. A refused node gives none, so no move
    // starts.
    const DragPosition zone = _accepted ? _zone : DragPosition::none;
    _accepted = false;
    setZone(DragPosition::none);
    if (_controller && zone != DragPosition::none)
        content::startDetached(_controller->moveDocNodeByDrag(_node, dragged, zone),
                               QStringLiteral("移动文档节点失败"));
}

void MobileDocTreeNodeWidget::openNode()
{
    if (!_controller)
        return;
    // A copy, so the callback gets the same row even if opening the node changes the tree.
    const cloud_client::DuvuZirNode row = *_node->docNode;
    _controller->openDocNode(row);
    // Tested again because the guarded pointer turns null if opening destroyed the controller.
    if (_controller && _controller->openCallback)
        _controller->openCallback(row);
}

void MobileDocTreeNodeWidget::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the 1.5 px pen, which keeps the center outline inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    if (_controller && _controller->selectedNodeUuid == _node->uuid())
        p.fillPath(shape, MobileKitStyle::withOpacity(k.primary, 0.10));
    // Laid over the selection fill, so a row that is both selected and focused shows both tints.
    if (hasFocus())
        p.fillPath(shape, MobileKitStyle::withOpacity(k.onSurface, 0.06));
    switch (_zone) {
    case DragPosition::center:
        p.setPen(QPen(k.primary, 1.5));
        p.drawPath(shape);
        break;
    case DragPosition::top: p.fillRect(QRectF(0, 0, width(), 2), k.primary); break;
    case DragPosition::bottom: p.fillRect(QRectF(0, height() - 2, width(), 2), k.primary); break;
    case DragPosition::none: break;
    }
}

void MobileDocTreeNodeWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    _pressed = true;
    _draggingThis = false;
    // Kept in global coordinates, like the positions it is compared with and the ones the host
    // expects.
    _pressGlobal = event->globalPosition();
    _longPress->start();
    event->accept();
}

void MobileDocTreeNodeWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Once the drag runs, the pressed row still receives the moves and passes them on, even when
    // the finger is over another row.
    if (_draggingThis && _dragHost) {
        _dragHost->dragMoved(event->globalPosition());
        return;
    }
    // The distance is the sum of both axes: 6 px across and 5 px down make 11, which is over the
    // limit. Stopping the timer also rules out a tap on release.
    if (_pressed && (event->globalPosition() - _pressGlobal).manhattanLength() > kPressSlop)
        _longPress->stop();
}

void MobileDocTreeNodeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Must be read before the timer is stopped: a running timer is the sign that the finger
    // neither wandered nor held long enough to drag.
    const bool wasTap = _pressed && !_draggingThis && _longPress->isActive();
    _longPress->stop();
    _pressed = false;
    if (_draggingThis) {
        // Cleared before the call, so the row is already back at rest when the host handles the
        // drop.
        _draggingThis = false;
        if (_dragHost)
            _dragHost->dragEnded(event->globalPosition());
        return;
    }
    // A release outside the row opens nothing.
    if (wasTap && rect().contains(event->position().toPoint()))
        openNode();
}

void MobileDocTreeNodeWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        openNode();
        return;
    }
    // Other keys go to the base class, so that parents can handle them.
    QWidget::keyPressEvent(event);
}

} // namespace tavrio
