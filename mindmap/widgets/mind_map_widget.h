#pragma once

#include "mindmap/controller/mind_map_controller.h"
#include "mindmap/data/node_assembly.h"
#include "mindmap/widgets/canvas_axis.h"
#include "mindmap/widgets/link_opener.h"
#include "mindmap/widgets/mind_doc_host.h"
#include "mindmap/widgets/mind_tree_node_state.h"
#include "mindmap/widgets/node_tool_bar.h"
#include "ui_kit/popup/caret_keeping.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <optional>

namespace mindmap {

// The mind-map canvas: one widget paints connectors, node boxes, expand
// controls and the drop preview, scrolls both ways, zooms and pans.
class MindMap final : public QWidget, public ui_kit::CaretKeeping
{
public:
    explicit MindMap(MindMapController &controller, QWidget *parent = nullptr);
    ~MindMap() override;

    // The selected nodes, kept while another window has the keyboard.
    std::any keptCaret() const override;
    void restoreKeptCaret(const std::any &caret) override;

    MindMapController &controller() { return _controller; }
    std::function<void(const MindNodePtr &)> onNodeTap;
    LinkOpener linkOpener;
    // The page's handling of image files; none greys those entries out.
    MindDocHost *docHost = nullptr;
    // Phones: a tap on empty canvas clears the selection, and a node drag
    // starts after a 500 ms long press instead of on the first move.
    bool isMobile;
    static constexpr int kLongPressMs = 500;

    // The image tool bar over an image node; nothing shows it by itself. Not
    // while the node is tap-selected: its own tool bar holds the same buttons.
    void showImageToolBar(const MindNodePtr &node);
    void hideImageToolBar();
    MindNodePtr imageToolBarNode() const { return _imageToolBarNode.lock(); }
    // The image tool bar's card in canvas coordinates; none while it is not shown.
    std::optional<QRectF> imageToolBarRect() const;
    QMenu *imageToolMenu() const { return _imageToolMenu; }

    // The key table; true when the key was taken.
    bool onKeyEvent(QKeyEvent *event);
    void zoom(double wheelDelta, QPointF pointer);
    void clearSelectNodes();

    // Rubber band and drag, in canvas coordinates.
    void panStart(QPointF at);
    void panUpdate(QPointF at);
    void panEnd();
    void calcSelectNodes(bool withDrag = false);
    void calcDragNodes();
    void calcDragPosition(QPointF at);
    void doDragMove();
    void updateSelectScrollPosition();
    void jumpToMousePosition(QPointF at);
    std::optional<QRectF> panRect() const;

    const std::vector<MindNodePtr> &dragNodes() const { return _dragNodes; }
    CanvasAxis &xAxis() { return _x; }
    CanvasAxis &yAxis() { return _y; }
    bool autoScrollRunning() const { return _autoScroll.isActive(); }
    QLineEdit *editor() const { return _editor; }
    QMenu *linksMenu() const { return _linksMenu; }
    QMenu *toolMenu() const { return _toolMenu; }
    // The buttons of the tool bar shown over the tap-selected node, in canvas
    // coordinates; empty while none shows.
    std::vector<ToolButtonPlace> shownToolButtons();
    // As a tap on that button; false when it is not shown.
    bool pressToolButton(ToolButton button);
    // The menus of the canvas now open (node, image and links menus).
    std::vector<QMenu *> openMenus() const;
    // Node under a canvas point, from the last paint's assembly.
    MindNodePtr nodeAt(QPointF at) const;
    NodeAssembly assemble();
    // The tap bookkeeping of a shown node's view, by node uuid.
    const MindTreeNodeState *treeState(const QString &uuid) const;
    // Whether the node's box is laid out and reachable on the canvas.
    bool isNodeAttached(const MindNode &node) const;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void keyReleaseEvent(QKeyEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void focusInEvent(QFocusEvent *) override;
    void focusOutEvent(QFocusEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onChanged();
    void onScroll();
    void applyExtents();
    bool isSelected(const MindNodePtr &node) const;
    std::vector<MindNodePtr> selectionSet() const;
    void startAutoScrollTimer();
    void stopAutoScrollTimer();
    void syncEditor();
    void requestFocus();
    void selectOnly(const MindNodePtr &node);
    void onToolButton(const MindNodePtr &node, ToolButton button, const QRectF &at);
    bool pressImageToolBar(QPointF at);
    // The node whose image tool bar is drawn now, or none.
    MindNodePtr shownImageToolBarNode() const;
    // What the image tool bar stands on: the node's box, raised to the top of
    // the node's own tool bar while that shows, so neither covers the other.
    QRectF imageToolBarBase(const MindNodePtr &node) const;
    // Scrolls just enough to show `rect` (canvas coordinates) whole.
    void bringIntoView(const QRectF &rect);
    void closeEditOnOutsidePress(QMouseEvent *event);
    void onLongPress();

    MindMapController &_controller;
    int _listener = 0;
    CanvasAxis _x;
    CanvasAxis _y;
    QTimer _autoScroll;

    // Rubber band.
    std::optional<QPointF> _startPoint, _currentPoint, _startScroll, _lastScroll;
    bool _panActive = false;
    bool _rectShown = false;
    // Right and middle button panning.
    std::optional<QPointF> _pressPoint, _pressScroll;
    // Node drag.
    MindNodePtr _pressedNode;
    std::optional<QPointF> _dragPress;
    bool _nodeDrag = false;
    int _longPressTimer = 0;
    std::vector<MindNodePtr> _dragNodes;
    std::optional<QPointF> _lastDragPointer;

    // Node views repaint on their node's notifications; one listener per node shown.
    void watchNode(const MindNodePtr &node);
    std::map<MindNode *, std::pair<std::weak_ptr<MindNode>, int>> _watched;
    bool _syncQueued = false;

    // Watches the application's presses while a node is edited; a separate
    // object, so the field's keys still pass the canvas's filter only once.
    std::unique_ptr<QObject> _outsidePress;
    QPointer<QLineEdit> _editor;
    QPointer<QMenu> _linksMenu;
    QPointer<QMenu> _toolMenu;
    QPointer<QMenu> _imageToolMenu;
    std::weak_ptr<MindNode> _imageToolBarNode;
    MindNodePtr _editedNode;
    std::map<QString, MindTreeNodeState> _treeStates;
    qint64 nowMs() const;
};

} // namespace mindmap
