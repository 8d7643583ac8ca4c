#pragma once

#include "mindmap/data/mind_node_info.h"
#include "mindmap/utils/text_measurer.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mindmap {

class MindStyle;
class MindNode;
using MindNodePtr = std::shared_ptr<MindNode>;

struct PreviewPosition
{
    MindNodePtr parent;
    int index = 0;
};

// The runtime node: one stored record plus its place in the tree and the
// results of the last layout pass.
class MindNode : public std::enable_shared_from_this<MindNode>
{
public:
    explicit MindNode(std::shared_ptr<MindNodeInfo> info, int depth = 0);
    static MindNodePtr create(MindNodeInfo info, int depth = 0);
    static MindNodePtr create(std::shared_ptr<MindNodeInfo> info, int depth = 0);

    std::shared_ptr<MindNodeInfo> info;
    int depth = 0;
    std::vector<MindNodePtr> children;
    QSizeF size;
    std::optional<QSizeF> widgetSize;
    std::optional<double> childrenHeight;
    QSizeF stackSize;
    QPointF offset;
    // This node's box united with those of its shown descendants, as of the
    // last layout: a subtree wholly off the canvas is skipped in one test.
    QRectF subtreeBox;
    bool isEditing = false;
    bool isHover = false;
    bool isTapSelected = false;
    int descendantCount = 0;
    QVariantMap properties;
    // The style the cached size was measured with.
    const MindStyle *measuredStyle = nullptr;

    MindNodePtr parent() const { return _parent.lock(); }
    void setParent(const MindNodePtr &p) { _parent = p; }

    // Listeners: the node's own view.
    int addListener(std::function<void()> listener);
    void removeListener(int id);
    void notify();

    QString uuid() const { return info->uuid.value_or(QString()); }
    bool sameAs(const MindNode &other) const { return info->uuid == other.info->uuid; }
    bool isLeaf() const { return children.empty(); }
    bool isCollapsed() const { return info->expand == false; }
    MindNodePtr root();
    int getIndex() const;
    MindNodePtr getNodeByUuid(const QString &uuid);
    void visitChildren(const std::function<void(const MindNodePtr &)> &visitor);
    void visitExpandChildren(const std::function<void(const MindNodePtr &)> &visitor);
    std::vector<MindNodePtr> getDepthNode(int depth);
    MindNodeInfo createNodeInfo() const;
    // Records of this node and its whole subtree, in pre-order.
    std::vector<MindNodeInfo> subtreeInfos();
    bool isAncestorOf(const MindNode &other) const;
    bool isZoltLink() const { return info->zoltLink && !info->zoltLink->isEmpty(); }
    bool isSingleSuffix() const { return bool(info->link) != bool(info->note); }
    QStringList childNoteList() const;
    void getText(QString &buffer, int tabs = 0) const;

    // Tree edits; none of them notifies.
    void addNodeToChildren(const MindNodePtr &node);
    void insert(int index, const MindNodePtr &node);
    MindNodePtr removeAt(int index);
    void deleteFromParent();
    void addNodeToNext(const MindNodePtr &node);

    // Record changes.
    void setContent(const QString &text);
    void setLink(const QString &title, const QString &url);
    void setZoltLink(const QString &uuid);
    void setFormula(const QString &formula, double width, double height);
    void setImage(const QString &assetId, int width, int height, double devicePixelRatio);
    void updateImageSize(double dw, double dh);
    void setTodo(bool flag);
    void setChecked(bool flag);
    void removeLink();
    void removeNote(const QString &noteId);
    void setExpand(bool flag);
    void toggleExpanded();

    void updateTapSelected(bool flag);
    void updateEditing(bool flag);
    void showEdit();
    void closeEdit();
    void markNeedLayout();

    void layout(const TextStyle &textStyle, const MindStyle *style, double horizontalGap, double scale,
                double verticalGap);
    // After this node's own content changed in a laid-out tree: measures it
    // again and moves only what its new width moves (its descendants across,
    // its ancestors' stacks), the same result as layout() of the root at a cost
    // of the node's path and neighbours. False, with nothing changed, when the
    // height changed too (every row below moves): lay the tree out instead.
    bool relayoutWidth(const TextStyle &textStyle, const MindStyle *style, double horizontalGap, double scale);
    QSizeF measureWidgetSize(const TextStyle &textStyle);

    // Navigation.
    MindNodePtr getUpNode(const MindNodePtr &selected);
    MindNodePtr getDownNode(const MindNodePtr &selected);
    static MindNodePtr getRightNode(const MindNodePtr &selected);
    MindNodePtr previous();

    // Geometry.
    QPointF anchor(QSizeF view, double xPosition, double yPosition, double scale);
    QRectF getStackRect(QSizeF view, double xPosition, double yPosition, double scale);
    QRectF getRootAnchorRect(QSizeF view, double scale);
    QPointF getRootAnchorOffset(QPointF point, QSizeF view, double xPosition, double yPosition, double scale);
    QRectF getScrollRect(QSizeF view, double scale) const;
    std::optional<PreviewPosition> getPreviewPosition(QPointF point, double horizontalGap, double verticalGap);
    QRectF box() const { return {offset, size}; }

private:
    QSizeF calcSize(const TextStyle &textStyle, const MindStyle *style, double horizontalGap, double scale,
                    double verticalGap);
    void calcPosition(double &counter, double horizontalGap, double verticalGap, double xOffset);
    QSizeF measuredSize(const TextStyle &textStyle, const MindStyle *style);
    void shiftAcross(double dx);
    void restack(double horizontalGap);
    int countDescendants();

    std::weak_ptr<MindNode> _parent;
    std::vector<std::pair<int, std::function<void()>>> _listeners;
    int _nextListener = 0;
};

} // namespace mindmap
