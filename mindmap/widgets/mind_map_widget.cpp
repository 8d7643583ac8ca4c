/*
 * Paints the mind map and turns mouse, wheel and key input into calls on the controller. Changes
 * come back through the controller's listener and the listeners on single nodes, which bring the
 * text field in line and ask for a repaint. Painting and hit testing both place nodes from the
 * same size, scroll offsets and scale, so a press lands on what is seen. A left press becomes a
 * tap, a node drag or a rubber band, and the release settles which one and clears the state of the
 * gesture. The controller holds plain pointers to the two scroll axes, so the canvas has to take
 * them back before it dies.
 */
#include "mindmap/widgets/mind_map_widget.h"
#include "mindmap/widgets/mind_map_accessible.h"

#include "mindmap/style/default_mind_style.h"
#include "mindmap/style/preview_position.h"
#include "mindmap/utils/colors.h"
#include "mindmap/widgets/auto_scroll.h"
#include "mindmap/widgets/line_path_painter.h"
#include "mindmap/widgets/mind_node_painter.h"
#include "mindmap/widgets/node_links_menu.h"
#include "mindmap/widgets/node_tool_bar.h"
#include "ui_kit/utils/platform.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

namespace mindmap {

namespace {

bool contains(const std::vector<MindNodePtr> &list, const MindNodePtr &node)
{
    return std::find(list.begin(), list.end(), node) != list.end();
}

// Reports input-method composition to the controller, which the key table reads.
class NodeEditField final : public QLineEdit
{
public:
    NodeEditField(MindMapController &controller, QWidget *parent) : QLineEdit(parent), _controller(controller) {}

protected:
    // The field handles the event first; then the flag is true while there is preedit text.
    // onKeyEvent() reads it to leave keys to the input method during a composition.
    void inputMethodEvent(QInputMethodEvent *e) override
    {
        QLineEdit::inputMethodEvent(e);
        _controller.isComposing = !e->preeditString().isEmpty();
    }

private:
    MindMapController &_controller;
};

// Installed on the application, so it sees presses for widgets all over the program. The widget
// test skips the copy of the press that Qt sends to the window object, and the filter returns
// false so that the press still reaches its target.
class PressWatcher final : public QObject
{
public:
    explicit PressWatcher(std::function<void(QObject *, QMouseEvent *)> onPress) : _onPress(std::move(onPress)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
            _onPress(watched, static_cast<QMouseEvent *>(event));
        return false;
    }

private:
    std::function<void(QObject *, QMouseEvent *)> _onPress;
};

} // namespace

MindMap::MindMap(MindMapController &controller, QWidget *parent)
    : QWidget(parent), isMobile(ui_kit::platformIsMobile()), _controller(controller), _x([this] { onScroll(); }),
      _y([this] { onScroll(); })
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive just while a button is held, so mouseMoveEvent() has no
    // hovering to deal with.
    setMouseTracking(false);
    MindMapAccessible::installFactory();
    // Qt no longer clears the background before painting, so paintEvent() has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    _controller.scrollState().xAxis = &_x;
    _controller.scrollState().yAxis = &_y;
    _listener = _controller.addListener([this] { onChanged(); });
    // The interval matches the 100 ms scroll animation in jumpToMousePosition(), so one step ends
    // about when the next begins.
    _autoScroll.setInterval(100);
    QObject::connect(&_autoScroll, &QTimer::timeout, this, [this] { updateSelectScrollPosition(); });
}

MindMap::~MindMap()
{
    // The timer, the controller's listener and the node listeners can all outlive the canvas, and
    // the listeners capture it by plain pointer. Each is withdrawn here; nodes already freed are
    // skipped.
    if (_longPressTimer)
        _controller.scheduler().cancelTimer(_longPressTimer);
    _controller.removeListener(_listener);
    for (auto &[raw, entry] : _watched)
        if (auto n = entry.first.lock())
            n->removeListener(entry.second);
    // Cleared just when the pointer is still this canvas's own, since another canvas on the same
    // controller may have put its axis there.
    if (_controller.scrollState().xAxis == &_x)
        _controller.scrollState().xAxis = nullptr;
    if (_controller.scrollState().yAxis == &_y)
        _controller.scrollState().yAxis = nullptr;
}

void MindMap::onChanged()
{
    syncEditor();
    update();
}

void MindMap::onScroll()
{
    // Scrolling under a resting pointer, as auto scroll does, changes what the rubber band covers,
    // so the group is worked out again without waiting for a mouse move.
    if (_panActive) {
        _lastScroll = _controller.scrollState().getScrollOffset();
        if (_rectShown)
            calcSelectNodes();
    }
    if (_controller.document())
        _controller.scrollState().onScrollEnd();
    // The text field is a child widget at a fixed place and does not scroll with the painting, so
    // it has to be moved along.
    syncEditor();
    update();
}

// Sets the scroll range of both axes from the layout at the current scale. Without a document or
// root the previous range stays.
void MindMap::applyExtents()
{
    auto root = _controller.document() ? _controller.root() : nullptr;
    if (!root)
        return;
    const QRectF r = root->getScrollRect(size(), _controller.scale);
    _x.setExtents(r.left(), r.right());
    _y.setExtents(r.top(), r.bottom());
}

NodeAssembly MindMap::assemble()
{
    auto root = _controller.document() ? _controller.root() : nullptr;
    if (!root)
        return {};
    // Hit tests and button queries call this as well as painting, so whichever comes first after a
    // layout refreshes the scroll range. The flag is then cleared, and the offsets are read below,
    // after the new range is set.
    if (_controller.isLayoutChanged) {
        applyExtents();
        _controller.isLayoutChanged = false;
    }
    AssemblyOptions o;
    o.isMobile = isMobile; // phones show every expand control
    o.scale = _controller.scale;
    o.xOffset = _x.pixels();
    o.yOffset = _y.pixels();
    auto a = assembleNodes(root, size(), &DefaultMindStyle::instance(), o);
    // Nodes get their listener the first time they are placed; for a node already watched this
    // returns at once.
    for (const auto &placed : a.nodes)
        watchNode(placed.node);
    if (_controller.isDragging && !_dragNodes.empty())
        for (auto &line : a.lines)
            if (contains(_dragNodes, line.node))
                line.dragged = true;
    return a;
}

// Subscribes to a node once. The map is keyed by address, which can be used again after a node is
// freed, so the stored weak pointer has to confirm that the entry belongs to this very node.
void MindMap::watchNode(const MindNodePtr &node)
{
    auto it = _watched.find(node.get());
    if (it != _watched.end()) {
        if (it->second.first.lock() == node)
            return;
        _watched.erase(it); // a new node at a freed address
    }
    const int id = node->addListener([this] {
        update();
        // One action can notify many times. The repaint request is cheap, but the field is synced
        // once per burst: the first notification queues the call and the rest see the flag and
        // return.
        if (_syncQueued)
            return;
        _syncQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
            _syncQueued = false;
            syncEditor();
            },
            Qt::QueuedConnection);
    });
    _watched[node.get()] = {node, id};
    // A stored size that no longer matches the measured one (an old map, a
    // new node) takes one more layout after this frame.
    if (_controller.checkNodeSizeNeedUpdate(*node)) {
        // The frame callback may come after the canvas is destroyed, so it holds a guarded pointer
        // and does nothing in that case.
        QPointer<MindMap> self(this);
        _controller.scheduler().postFrame([self] {
            if (self)
                self->_controller.layout();
        });
    }
    // A node may already be in edit mode when first placed, before it has a size. The wait reports
    // gone when the canvas is dead, waiting while the node is unmeasured or not shown, and ready
    // otherwise, upon which the field is opened.
    if (node->isEditing) {
        QPointer<MindMap> self(this);
        MindTreeNodeState::waitAttach(
            _controller.scheduler(), node,
            [self](const MindNode &n) {
            if (!self)
                return MindTreeNodeState::Attach::gone;
            return self->isNodeAttached(n) ? MindTreeNodeState::Attach::ready : MindTreeNodeState::Attach::waiting;
            },
            [self] {
            if (self)
                self->syncEditor();
        });
    }
}

void MindMap::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // The nodes read the canvas colour from here to keep their boxes visible on it.
    p.setBackground(palette().window());
    const double s = _controller.scale;
    // Painting goes from back to front: lines, drop mark, nodes, expand controls, tool bars, image
    // tool bar and last the rubber band. A change in this order changes what covers what.
    NodeAssembly a = assemble();
    std::optional<QRectF> mark;
    QColor markColor;
    if (_controller.previewPosition) {
        const auto &pp = *_controller.previewPosition;
        // The preview line goes in first, so that the map's own lines are drawn over it. Its
        // measures are multiplied by the scale to keep their proportion to the nodes.
        a.lines.insert(a.lines.begin(),
                       preview::getLinePath(pp, size(), _x.pixels(), _y.pixels(), 50 * s, 2 * s, 20 * s));
        mark = preview::markRect(pp, size(), _x.pixels(), _y.pixels(), 50 * s, s, 20 * s);
        markColor = preview::markColor(pp);
    }
    paintLinePaths(p, size(), a.lines);
    if (mark) {
        p.setPen(Qt::NoPen);
        p.setBrush(markColor);
        p.drawRoundedRect(*mark, 4 * s, 4 * s);
    }
    for (const auto &placed : a.nodes) {
        NodePaintFlags flags;
        flags.selected = isSelected(placed.node);
        flags.dimmed = _controller.isDragging && contains(_dragNodes, placed.node);
        flags.captureMode = _controller.options.isCaptureMode;
        paintMindNode(p, _controller, *placed.node, placed.box, s, flags);
    }
    for (const auto &c : a.expandControls)
        paintExpandControl(p, c, s);
    for (const auto &bar : a.toolBars)
        paintToolBar(p, *bar.node, bar.rect, palette().base().color(), palette().highlight().color());
    if (auto n = shownImageToolBarNode())
        paintImageToolBar(p, imageToolBarBase(n), palette().base().color(), palette().highlight().color());
    if (auto r = panRect()) {
        QColor fill = kBlue;
        fill.setAlphaF(0.2);
        p.fillRect(*r, fill);
        p.setPen(QPen(kBlue, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(*r);
    }
}

void MindMap::resizeEvent(QResizeEvent *)
{
    // zoom() and jumpToMousePosition() work from this stored size and give up while it is unset.
    // It is stored first, then the scroll range is set, and placing an opened map comes after
    // both.
    _controller.layoutState().viewSize = QSizeF(size());
    applyExtents();
    _controller.scrollState().placeOpenedMap();
    syncEditor();
}

// A node counts as selected either as the single selected node or as a member of the group.
bool MindMap::isSelected(const MindNodePtr &node) const
{
    const auto &sel = _controller.selectState();
    return node == const_cast<MindMapController &>(_controller).selectState().selectNode()
           || contains(sel.selectNodes, node);
}

// Joins group and single selection without a duplicate: group A, B with single node B gives A, B;
// with single node C it gives A, B, C.
std::vector<MindNodePtr> MindMap::selectionSet() const
{
    auto &sel = const_cast<MindMapController &>(_controller).selectState();
    std::vector<MindNodePtr> out = sel.selectNodes;
    if (sel.selectNode() && !contains(out, sel.selectNode()))
        out.push_back(sel.selectNode());
    return out;
}

void MindMap::requestFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void MindMap::focusInEvent(QFocusEvent *)
{
    _controller.focusState().updateState(true);
}

void MindMap::focusOutEvent(QFocusEvent *)
{
    // Focus that moves from the canvas into its own text field does not count as lost.
    _controller.focusState().updateState(hasFocus() || (_editor && _editor->hasFocus()));
}

// --- keys -------------------------------------------------------------------

bool MindMap::onKeyEvent(QKeyEvent *e)
{
    int key = e->key();
    Qt::KeyboardModifiers mods = e->modifiers();
    // Qt reports Shift+Tab as a key of its own. Turning it into Tab with Shift lets the tests
    // below deal with one key.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        mods |= Qt::ShiftModifier;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    auto selected = _controller.selectState().selectNode();
    // During a composition the keys belong to the input method. Enter and Tab also end the
    // editing, but the result stays false, so the event is still passed on.
    if (_controller.isComposing) {
        if (enter || key == Qt::Key_Tab) {
            _controller.isComposing = false;
            requestFocus();
            if (selected)
                selected->closeEdit();
            syncEditor();
            update();
        }
        return false;
    }
    // Releases and repeats trigger no command. Tab alone is reported as used, so that it travels
    // no further.
    if (e->type() != QEvent::KeyPress || e->isAutoRepeat())
        return key == Qt::Key_Tab;

    const bool editing = _controller.isEditing();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool meta = mods & Qt::MetaModifier;
    bool handled = true;
    // The order of this chain matters. Keys that are also text or move the cursor within a line
    // are tested together with !editing, so that an open field receives them.
    if (key == Qt::Key_Space && !editing) {
        if (selected)
            selected->showEdit();
    } else if (key == Qt::Key_Left && !editing) {
        _controller.toLeft();
    } else if (key == Qt::Key_Right && !editing) {
        _controller.toRight();
    } else if (key == Qt::Key_T && !editing) {
        _controller.toggleTodo();
    } else if (key == Qt::Key_Escape && editing) {
        _controller.closeEdit();
    } else if (key == Qt::Key_Up) {
        // Up and Down carry no editing test: they go to the controller even while the field is
        // open.
        _controller.toUp();
    } else if (key == Qt::Key_Down) {
        _controller.toDown();
    } else if (enter && editing) {
        selected->closeEdit();
        requestFocus();
    } else if (enter) {
        _controller.addNext();
    } else if (key == Qt::Key_Tab && (mods & Qt::ShiftModifier)) {
        _controller.toLeft();
    } else if (key == Qt::Key_Tab) {
        _controller.addChild();
    } else if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && !editing) {
        _controller.deleteSelection();
    } else if (key == Qt::Key_C && !editing && (ctrl || meta)) {
        startCommand(_controller.copy(), "copy");
    } else if (key == Qt::Key_V && !editing && (ctrl || meta)) {
        startCommand(_controller.paste(), "paste");
    } else if (key == Qt::Key_Y && !editing && ctrl) {
        _controller.redo();
    } else if (editing) {
        // While editing, whatever is left belongs to the field. This includes Ctrl+Z, which then
        // undoes typing in the field and not a change of the map.
        handled = false;
    } else if (key == Qt::Key_Z && ctrl) {
        _controller.undo();
    } else {
        handled = false;
    }
    if (handled) {
        syncEditor();
        update();
    }
    return handled;
}

void MindMap::keyPressEvent(QKeyEvent *e)
{
    if (onKeyEvent(e))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void MindMap::keyReleaseEvent(QKeyEvent *e)
{
    if (onKeyEvent(e))
        e->accept();
    else
        QWidget::keyReleaseEvent(e);
}

// A press anywhere outside the edited node's box ends its editing; the press
// itself goes on to whatever lies below.
void MindMap::closeEditOnOutsidePress(QMouseEvent *e)
{
    if (!_editedNode || !_editedNode->isEditing)
        return;
    // The press may have hit any widget of the program, so its screen position is converted to
    // canvas coordinates before it is compared with the node's box.
    const QRectF box = _editedNode->getStackRect(size(), _x.pixels(), _y.pixels(), _controller.scale);
    if (box.contains(mapFromGlobal(e->globalPosition())) && isVisible())
        return;
    // What the field still holds is its text; an unfinished composition ends.
    _controller.isComposing = false;
    _editedNode->closeEdit();
    // The field is dropped in a later pass of the event loop, after the current press has been
    // delivered.
    QPointer<MindMap> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
        if (self)
            self->syncEditor();
        },
        Qt::QueuedConnection);
}

bool MindMap::eventFilter(QObject *watched, QEvent *event)
{
    // Keys typed in the field pass through the canvas's key table first; those it does not use go
    // to the field.
    if (watched == _editor && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // The table may end the editing and drop the field.
        QPointer<QLineEdit> field = _editor;
        if (onKeyEvent(static_cast<QKeyEvent *>(event)))
            return true;
        // The field's turn. What it leaves (Enter, Escape) would climb to the
        // canvas and run the table a second time: it ends here.
        if (field)
            field->event(event);
        event->accept();
        return true;
    }
    // Focus lost through a click ends the editing. Other reasons, such as a change of the active
    // window, leave it open.
    if (watched == _editor && event->type() == QEvent::FocusOut && _editedNode && _editedNode->isEditing
        && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
        _editedNode->closeEdit();
        // The field is still handling its own focus event, so removing it waits for the event
        // loop.
        QMetaObject::invokeMethod(
            this, [this] { syncEditor(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// The one text field of the canvas follows the node being edited.
void MindMap::syncEditor()
{
    // Brings the field in line with the edited node and may be called at any time and repeatedly:
    // it opens, moves, restyles or drops the field as needed. Image and formula nodes get no text
    // field even in edit mode.
    auto selected = _controller.document() ? _controller.selectState().selectNode() : nullptr;
    const bool wanted = selected && selected->isEditing && !selected->info->image && !selected->info->formula;
    if (!wanted) {
        // Destroying the watcher also takes it off the application's event filters.
        _outsidePress.reset();
        if (_editor) {
            // Read before hide(), because hiding a widget takes its focus away. The canvas then
            // takes the focus over, so that the keyboard keeps working.
            const bool hadFocus = _editor->hasFocus();
            _editor->hide();
            // This can run from within one of the field's own signals or events, so the deletion
            // has to wait.
            _editor->deleteLater();
            _editor = nullptr;
            if (hadFocus)
                requestFocus();
        }
        _editedNode = nullptr;
        return;
    }
    const double s = _controller.scale;
    const QRectF box = selected->getStackRect(size(), _x.pixels(), _y.pixels(), s);
    // A field is tied to one node through its signal handler, so another node gets a new field and
    // not new text in the old one.
    if (!_editor || _editedNode != selected) {
        if (_editor)
            _editor->deleteLater();
        auto *field = new NodeEditField(_controller, this);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setText(selected->info->content.value_or(QString()));
        field->installEventFilter(this);
        std::weak_ptr<MindNode> weak = selected;
        // textEdited reports typing but not setText(), so filling the field does not write back to
        // the node. The handler holds the node weakly and ignores typing once the node is gone.
        QObject::connect(field, &QLineEdit::textEdited, this, [this, weak](const QString &text) {
            if (auto n = weak.lock()) {
                // Lays the map out again: the box grows or shrinks with the text.
                _controller.updateNodeLabel(n, text);
                _controller.scrollToNode(n);
                // The field follows the box.
                syncEditor();
                update();
            }
        });
        // One watcher serves while any node is edited; moving on to another node keeps it.
        if (!_outsidePress) {
            _outsidePress = std::make_unique<PressWatcher>([this](QObject *watched, QMouseEvent *e) {
                if (watched != _editor)
                    closeEditOnOutsidePress(e);
            });
            qApp->installEventFilter(_outsidePress.get());
        }
        // Both members are set before the field is shown and focused, because the focus handlers
        // that run then look at them.
        _editor = field;
        _editedNode = selected;
        _editor->show();
        _editor->setFocus(Qt::OtherFocusReason);
    }
    QFont f = nodeFont(_controller, *selected);
    // Whole pixels, at least 1: a size of 14 at scale 0.05 gives 0.7, which is cut to 0 and raised
    // to 1, as QFont takes no size of zero.
    f.setPixelSize(std::max(1, int(f.pixelSize() * s)));
    _editor->setFont(f);
    QPalette pal = _editor->palette();
    // The painted rounded box shows through the field.
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, DefaultMindStyle::instance().getFontColor(*selected));
    _editor->setPalette(pal);
    // The inset grows with the zoom: at scale 1.5 it is 6 pixels a side, so a box 80 wide from x =
    // 100 gives a field 68 wide from x = 106.
    _editor->setGeometry(box.adjusted(4 * s, 4 * s, -4 * s, -4 * s).toAlignedRect());
}

// --- zoom and panning -------------------------------------------------------

void MindMap::zoom(double wheelDelta, QPointF pointer)
{
    // A delta that is not a number counts as zero. The new scale is kept even if there is no view
    // or document to lay out yet.
    const double old = _controller.scale;
    _controller.scale = zoomedScale(old, std::isnan(wheelDelta) ? 0 : wheelDelta);
    if (!_controller.layoutState().viewSize || !_controller.document())
        return;
    // The offset moves by the pointer position times the change of scale: offset 100, pointer 200
    // and a scale going from 1 to 1.5 give 100 + 300 - 200 = 200. It is worked out before the
    // layout but applied after the new scroll range is in place.
    const QPointF target = _controller.scrollState().getScrollOffset() + pointer * _controller.scale - pointer * old;
    _controller.layout();
    applyExtents();
    _controller.scrollState().jumpTo(target);
}

void MindMap::wheelEvent(QWheelEvent *e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        // The sign is turned round: a wheel notch upwards, reported as 120, reaches zoom() as
        // -120.
        zoom(e->angleDelta().y() == 0 ? 0 : -e->angleDelta().y(), e->position());
        e->accept();
        return;
    }
    // Wheel down scrolls the content up; a horizontal wheel or Shift scrolls sideways.
    QPoint d = e->pixelDelta().isNull() ? e->angleDelta() / 2 : e->pixelDelta();
    if (e->modifiers() & Qt::ShiftModifier)
        d = QPoint(d.y(), d.x());
    // Subtracted, because a downward wheel gives a negative delta: from 300, a delta of -60 leads
    // to 360.
    _x.jumpTo(_x.pixels() - d.x());
    _y.jumpTo(_y.pixels() - d.y());
    e->accept();
}

MindNodePtr MindMap::nodeAt(QPointF at) const
{
    auto root = _controller.document() ? const_cast<MindMapController &>(_controller).root() : nullptr;
    if (!root)
        return nullptr;
    MindNodePtr hit;
    const double s = _controller.scale;
    // The visit goes on after a hit, so where boxes overlap the node visited last wins. Collapsed
    // branches are not visited.
    root->visitExpandChildren([&](const MindNodePtr &n) {
        if (n->getStackRect(size(), _x.pixels(), _y.pixels(), s).contains(at))
            hit = n;
    });
    return hit;
}

// The drag list is derived from the selection, so it has to be worked out again after the change.
void MindMap::selectOnly(const MindNodePtr &node)
{
    _controller.selectState().selectNodes = {};
    _controller.selectState().setSelectNode(node);
    calcDragNodes();
    update();
}

void MindMap::mousePressEvent(QMouseEvent *e)
{
    if (!hasFocus() && !(_editor && _editor->hasFocus()))
        requestFocus();
    const auto buttons = e->buttons();
    // Right or middle button alone scrolls the canvas. Point and offset at the press are stored,
    // and mouseMoveEvent() measures from them.
    if (buttons == Qt::RightButton || buttons == Qt::MiddleButton) {
        _pressPoint = e->position();
        _pressScroll = _controller.scrollState().getScrollOffset();
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF at = e->position();
    // The targets are tried from top to bottom: image tool bar, tool bar, expand controls, nodes,
    // then the empty canvas. The first that takes the press ends the search.
    if (pressImageToolBar(at))
        return;
    const NodeAssembly a = assemble();
    // A button also takes presses up to 4 pixels above and below it: one from y = 100 to 130
    // answers from 96 to 134.
    for (const auto &bar : a.toolBars)
        for (const auto &place : toolButtonPlaces(*bar.node, bar.rect))
            if (place.rect.adjusted(0, -4, 0, 4).contains(at)) {
                onToolButton(bar.node, place.button, place.rect);
                return;
            }
    // Expand controls take the tap before the node under them.
    for (const auto &c : a.expandControls)
        if (c.rect.contains(at)) {
            clearSelectNodes();
            _controller.toggleExpand(c.node);
            return;
        }
    if (auto node = nodeAt(at)) {
        const double s = _controller.scale;
        const QRectF box = node->getStackRect(size(), _x.pixels(), _y.pixels(), s);
        // The button's rectangle is relative to the node and unscaled, so the box is divided by
        // the scale going in and the result multiplied coming out. With scale 2, a box at (100,
        // 50) and a button at (90, 5), the button lies at (280, 60) on the canvas.
        const QRectF button = nodeLinkButtonRect(*node, box.size() / s, _controller.options.isCaptureMode);
        if (!button.isEmpty() && QRectF(box.topLeft() + button.topLeft() * s, button.size() * s).contains(at)) {
            if (node->isSingleSuffix() && node->info->link)
                linkOpener.open(node->info->link.value_or(QString()), this);
            if (_linksMenu)
                _linksMenu->close();
            _linksMenu = buildLinksMenu(
                _controller, node, [this](const QString &link) { linkOpener.open(link, this); }, this);
            _linksMenu->popup(mapToGlobal((box.topLeft() + button.bottomRight() * s).toPoint()));
            return;
        }
        // The platform's own double click is not used: two taps of one node
        // less than 300 ms apart open its editor.
        _treeStates[node->uuid()].tapDown(nowMs());
        // Pressing a member of the group keeps the group, so that all of it can be dragged. If no
        // drag follows, the release reduces the selection to this node.
        if (!isSelected(node))
            _controller.selectState().selectNodes = {};
        _controller.selectState().setSelectNode(node);
        calcDragNodes();
        // A node being edited is not taken as pressed, so it can neither be dragged nor tapped.
        _pressedNode = node->isEditing ? nullptr : node;
        _dragPress = at;
        if (isMobile && _pressedNode) {
            // On a phone a drag starts with holding still; the guard covers a canvas destroyed
            // before the timer fires.
            QPointer<MindMap> self(this);
            _longPressTimer = _controller.scheduler().startTimer(kLongPressMs, [self] {
                if (self)
                    self->onLongPress();
            });
        }
        update();
        return;
    }
    // On a phone a tap on empty canvas drops the selection unless a node is
    // being edited (that tap only ends the editing).
    if (isMobile) {
        const auto selected = _controller.selectState().selectNode();
        if (!selected || !selected->isEditing)
            _controller.clearSelects();
    }
    panStart(at);
}

void MindMap::onLongPress()
{
    // The timer has fired, so its id is forgotten first and no later handler tries to cancel it.
    _longPressTimer = 0;
    if (!_pressedNode || !_dragPress || _nodeDrag)
        return;
    _nodeDrag = true;
    startAutoScrollTimer();
    // The finger may not have moved at all, so the first drop target is worked out from the point
    // of the press.
    calcDragPosition(*_dragPress);
}

void MindMap::showImageToolBar(const MindNodePtr &node)
{
    // The image tool bar is not shown for the selected node; asking for it there hides whichever
    // one is open.
    if (node && _controller.selectState().selectNode() == node) {
        hideImageToolBar();
        return;
    }
    _imageToolBarNode = node;
    if (const auto card = imageToolBarRect())
        bringIntoView(*card);
    update();
}

std::optional<QRectF> MindMap::imageToolBarRect() const
{
    const auto node = shownImageToolBarNode();
    if (!node)
        return std::nullopt;
    return imageToolBarCard(imageToolBarBase(node));
}

MindNodePtr MindMap::shownImageToolBarNode() const
{
    const auto node = imageToolBarNode();
    // Checked at each use: the bar disappears without further steps when the image is removed, the
    // node is hidden by a collapse, or the node becomes the selected one.
    if (!node || !node->info->image || !isNodeAttached(*node) || _controller.selectState().selectNode() == node)
        return nullptr;
    return node;
}

std::vector<ToolButtonPlace> MindMap::shownToolButtons()
{
    const NodeAssembly a = assemble();
    // Returns within the first pass, so the buttons are those of the first bar; without a bar the
    // list is empty.
    for (const auto &bar : a.toolBars)
        return toolButtonPlaces(*bar.node, bar.rect);
    return {};
}

// Takes the same path as a click with the mouse. The rectangle comes from a fresh assembly because
// a menu opened by the button is placed below it. The result is false if the button is not shown.
bool MindMap::pressToolButton(ToolButton button)
{
    const NodeAssembly a = assemble();
    for (const auto &bar : a.toolBars)
        for (const auto &place : toolButtonPlaces(*bar.node, bar.rect))
            if (place.button == button) {
                onToolButton(bar.node, button, place.rect);
                return true;
            }
    return false;
}

// The menu pointers become null when a menu is deleted, and a menu that was closed but still
// exists is left out by the visibility test.
std::vector<QMenu *> MindMap::openMenus() const
{
    std::vector<QMenu *> out;
    for (const QPointer<QMenu> &menu : {_toolMenu, _imageToolMenu, _linksMenu})
        if (menu && menu->isVisible())
            out.push_back(menu.data());
    return out;
}

QRectF MindMap::imageToolBarBase(const MindNodePtr &node) const
{
    QRectF box = node->getStackRect(size(), _x.pixels(), _y.pixels(), _controller.scale);
    // The box grows upwards to take in the node's tool bar, and its bottom stays: a box from 100
    // to 140 with a bar starting at 60 becomes 60 to 140. Painting and hit testing both start from
    // this result.
    if (const auto bar = DefaultMindStyle::instance().toolBarRect(*node, box))
        box.setTop(bar->top());
    return box;
}

void MindMap::bringIntoView(const QRectF &rect)
{
    constexpr double kMargin = 8;
    constexpr int kMs = 200;
    // Top is tested before bottom and left before right, so a rectangle larger than the view shows
    // its start. A top at -20 scrolls by -28 and comes to rest at 8; in a view 600 high, a bottom
    // at 620 scrolls by 28 and rests at 592.
    if (rect.top() < kMargin)
        _y.animateTo(_y.pixels() + rect.top() - kMargin, kMs);
    else if (rect.bottom() > height() - kMargin)
        _y.animateTo(_y.pixels() + rect.bottom() - height() + kMargin, kMs);
    if (rect.left() < kMargin)
        _x.animateTo(_x.pixels() + rect.left() - kMargin, kMs);
    else if (rect.right() > width() - kMargin)
        _x.animateTo(_x.pixels() + rect.right() - width() + kMargin, kMs);
}

void MindMap::hideImageToolBar()
{
    _imageToolBarNode.reset();
    if (_imageToolMenu)
        _imageToolMenu->close();
    update();
}

// Returns true when the press is used up. That includes a press on the card between the buttons,
// which would otherwise reach the node below it.
bool MindMap::pressImageToolBar(QPointF at)
{
    const auto node = shownImageToolBarNode();
    if (!node)
        return false;
    const QRectF box = imageToolBarBase(node);
    for (const auto &place : imageToolButtonPlaces(box)) {
        if (!place.rect.adjusted(0, -4, 0, 4).contains(at))
            continue;
        if (place.button == ToolButton::Info) {
            // The host is optional; without one the press is still used up but opens nothing.
            if (docHost)
                docHost->showImageInfo(node);
        } else {
            if (_imageToolMenu)
                _imageToolMenu->close();
            _imageToolMenu = buildImageToolMenu(node, this, docHost);
            _imageToolMenu->popup(mapToGlobal(place.rect.bottomLeft().toPoint()));
        }
        return true;
    }
    return imageToolBarCard(box).contains(at);
}

void MindMap::onToolButton(const MindNodePtr &node, ToolButton button, const QRectF &at)
{
    switch (button) {
    case ToolButton::Edit:
        node->showEdit();
        syncEditor();
        break;
    case ToolButton::AddChild: _controller.addChild(); break;
    case ToolButton::AddNext: _controller.addNext(); break;
    case ToolButton::Info:
        if (docHost)
            docHost->showImageInfo(node);
        break;
    case ToolButton::More:
        // A menu from an earlier press is closed before its pointer is replaced, since openMenus()
        // could no longer find it afterwards.
        if (_toolMenu)
            _toolMenu->close();
        _toolMenu = buildToolMenu(_controller, node, this, docHost);
        _toolMenu->popup(mapToGlobal(at.bottomLeft().toPoint()));
        break;
    }
    syncEditor();
    update();
}

void MindMap::mouseMoveEvent(QMouseEvent *e)
{
    const auto buttons = e->buttons();
    if ((buttons == Qt::RightButton || buttons == Qt::MiddleButton) && _pressPoint && _pressScroll) {
        // Measured from the press and not from the previous move, so rounding does not add up:
        // starting at offset 100, 30 pixels to the right give 70.
        _controller.scrollState().jumpTo(*_pressScroll - (e->position() - *_pressPoint));
        return;
    }
    if (_pressedNode && _dragPress) {
        // Small jitter is still a tap: a move of (1, 2) adds up to 3 and is ignored, while (2, 2)
        // reaches 4 and counts.
        if (!_nodeDrag && (e->position() - *_dragPress).manhattanLength() < 4)
            return;
        // On a phone, moving before the long press is not a drag.
        if (isMobile && !_nodeDrag) {
            // The press is given up altogether: with no pressed node left, the release is no tap
            // either.
            if (_longPressTimer)
                _controller.scheduler().cancelTimer(_longPressTimer);
            _longPressTimer = 0;
            _pressedNode = nullptr;
            return;
        }
        if (!_nodeDrag) {
            _nodeDrag = true;
            startAutoScrollTimer();
        }
        calcDragPosition(e->position());
        return;
    }
    if (_panActive)
        panUpdate(e->position());
}

void MindMap::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton || e->button() == Qt::MiddleButton) {
        _pressPoint.reset();
        _pressScroll.reset();
        return;
    }
    if (_longPressTimer) {
        _controller.scheduler().cancelTimer(_longPressTimer);
        _longPressTimer = 0;
    }
    // The move is carried out first, because it reads the preview position that is cleared below.
    if (_nodeDrag) {
        doDragMove();
        stopAutoScrollTimer();
        _controller.isDragging = false;
        _controller.previewPosition.reset();
        _lastDragPointer.reset();
        update();
    } else if (_pressedNode) {
        // The tap state is kept per node uuid, so two quick taps on different nodes do not add up
        // to a double tap.
        const auto outcome = _treeStates[_pressedNode->uuid()].tapUp(nowMs(), _pressedNode->isEditing);
        // The node is selected before its editing starts, since syncEditor() opens a field for the
        // selected node alone.
        selectOnly(_pressedNode);
        if (outcome == MindTreeNodeState::TapOutcome::edit) {
            _pressedNode->updateEditing(true);
            syncEditor();
        } else if (outcome == MindTreeNodeState::TapOutcome::tap && onNodeTap) {
            onNodeTap(_pressedNode);
        }
    }
    _nodeDrag = false;
    _pressedNode = nullptr;
    _dragPress.reset();
    if (_panActive || _startPoint) {
        // Read before panEnd(), which resets the flag. It tells a plain click from a rubber band,
        // whose selection must survive the release.
        const bool wasShown = _rectShown;
        panEnd();
        if (!wasShown) {
            // A click on empty canvas.
            _controller.closeEdit();
            _controller.clearSelects();
        }
    }
}

qint64 MindMap::nowMs() const
{
    return _controller.nowMs();
}

// Null for a node that has not been pressed yet.
const MindTreeNodeState *MindMap::treeState(const QString &uuid) const
{
    auto it = _treeStates.find(uuid);
    return it == _treeStates.end() ? nullptr : &it->second;
}

bool MindMap::isNodeAttached(const MindNode &node) const
{
    // An empty size means the node has not been measured, so it has no box to work with.
    if (!_controller.document() || node.size.isEmpty())
        return false;
    bool found = false;
    // Follows open branches alone, so a node inside a collapsed branch counts as not attached.
    const_cast<MindMapController &>(_controller).root()->visitExpandChildren([&](const MindNodePtr &n) {
        found = found || n.get() == &node;
    });
    return found;
}

// --- rubber band and drag ---------------------------------------------------

void MindMap::clearSelectNodes()
{
    _controller.selectState().selectNodes = {};
    _controller.selectState().setSelectNode(nullptr);
}

void MindMap::panStart(QPointF at)
{
    startAutoScrollTimer();
    requestFocus();
    _panActive = true;
    // Points are stored in view coordinates, with the scroll offset of the same moment beside
    // them. The two together fix a place on the map even if the view scrolls later.
    _startPoint = _currentPoint = at;
    _startScroll = _lastScroll = _controller.scrollState().getScrollOffset();
    clearSelectNodes();
    update();
}

void MindMap::panUpdate(QPointF at)
{
    if (!_panActive)
        return;
    // Set by the first move; until then the gesture may still turn out to be a click.
    _rectShown = true;
    _currentPoint = at;
    _lastScroll = _controller.scrollState().getScrollOffset();
    calcSelectNodes();
    update();
}

void MindMap::panEnd()
{
    stopAutoScrollTimer();
    if (_panActive) {
        // The final selection needs the stored points and offsets, so it comes before they are
        // reset.
        calcSelectNodes(true);
        _rectShown = false;
        _panActive = false;
        update();
    }
    _startPoint.reset();
    _startScroll.reset();
    _lastScroll.reset();
}

std::optional<QRectF> MindMap::panRect() const
{
    if (!_rectShown || !_startPoint || !_currentPoint || !_startScroll || !_lastScroll)
        return std::nullopt;
    // The start corner stays with the content while the other follows the pointer: a start at x =
    // 100 is drawn at x = 50 after the view has scrolled by 50.
    return QRectF(*_startPoint + (*_startScroll - *_lastScroll), *_currentPoint).normalized();
}

void MindMap::calcSelectNodes(bool withDrag)
{
    if (!_startPoint || !_currentPoint || !_controller.document())
        return;
    auto &sel = _controller.selectState().selectNodes;
    sel = {};
    // Adding the scroll offset to each corner makes the band independent of scrolling, to be
    // compared with node boxes that are computed without an offset.
    const QRectF band = QRectF(*_startPoint + _startScroll.value_or(QPointF()),
                               *_currentPoint + _lastScroll.value_or(QPointF()))
                            .normalized();
    const double s = _controller.scale;
    _controller.root()->visitExpandChildren([&](const MindNodePtr &n) {
        const QRectF r = n->getRootAnchorRect(size(), s);
        // Partial overlap is enough, but touching edges are not: a band ending at x = 200 leaves
        // out a node that starts at 200.
        if (r.right() > band.left() && band.right() > r.left() && r.bottom() > band.top() && band.bottom() > r.top())
            sel.push_back(n);
    });
    if (withDrag)
        calcDragNodes();
}

void MindMap::calcDragNodes()
{
    _dragNodes.clear();
    // Collects the selected nodes with their visible descendants. A node already gathered as a
    // descendant of an earlier one is skipped; one listed before its ancestor appears twice, which
    // makes no difference to the contains() lookups.
    for (const auto &n : selectionSet())
        if (!contains(_dragNodes, n))
            n->visitExpandChildren([&](const MindNodePtr &d) { _dragNodes.push_back(d); });
}

void MindMap::calcDragPosition(QPointF at)
{
    if (size().isEmpty() || !_controller.document())
        return;
    // Kept for the auto-scroll timer, which has no mouse event to take the position from.
    _lastDragPointer = at;
    const double s = _controller.scale;
    const QPointF layoutPoint = _controller.root()->getRootAnchorOffset(at, size(), _x.pixels(), _y.pixels(), s);
    _controller.isDragging = true;
    _controller.calcPreviewPosition(layoutPoint);
    // A target whose parent is itself being dragged is rejected, as a branch cannot be moved into
    // itself.
    if (selectionSet().empty()
        || (_controller.previewPosition && contains(_dragNodes, _controller.previewPosition->parent)))
        _controller.previewPosition.reset();
    update();
}

void MindMap::doDragMove()
{
    if (_dragNodes.empty() || !_controller.previewPosition) {
        _controller.previewPosition.reset();
        update();
        return;
    }
    std::vector<MindNodePtr> moving;
    // Just the topmost nodes are moved, and descendants come along with them: if A and its child B
    // are both selected, B is dropped from the list because its parent is in the drag list.
    for (const auto &n : selectionSet())
        if (!n->parent() || !contains(_dragNodes, n->parent()))
            moving.push_back(n);
    _controller.dragMove(moving);
}

void MindMap::startAutoScrollTimer()
{
    // Starting a running timer would begin its interval anew, so repeated calls leave it alone.
    if (!_autoScroll.isActive())
        _autoScroll.start();
}

void MindMap::stopAutoScrollTimer()
{
    _autoScroll.stop();
}

void MindMap::updateSelectScrollPosition()
{
    // A visible rubber band supplies its moving corner, otherwise the last drag position is used.
    // With neither, the tick does nothing.
    const std::optional<QPointF> at = _rectShown ? _currentPoint : _lastDragPointer;
    if (at)
        jumpToMousePosition(*at);
}

void MindMap::jumpToMousePosition(QPointF at)
{
    const auto view = _controller.layoutState().viewSize;
    if (!view)
        return;
    const double m = autoScrollMargin(*view);
    // The axes are handled separately, so a pointer in a corner scrolls both ways. No target means
    // no scrolling on that axis.
    if (auto t = autoScrollTarget(at.x(), view->width(), m, _x.pixels(), _x.minExtent(), _x.maxExtent()))
        _x.animateTo(*t, 100);
    if (auto t = autoScrollTarget(at.y(), view->height(), m, _y.pixels(), _y.minExtent(), _y.maxExtent()))
        _y.animateTo(*t, 100);
}

} // namespace mindmap
