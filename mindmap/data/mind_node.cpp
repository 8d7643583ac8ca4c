/*
 * Keeps the runtime tree of a mind map, with owning child pointers and weak parent links, and
 * computes its geometry. Setters that change content write the shared record, drop the cached size
 * and then run the listeners; laying out again is left to the caller. layout() works in three
 * steps: countDescendants repairs links and depths, calcSize adds up sizes from the leaves, and
 * calcPosition turns them into coordinates. Hit testing and scroll ranges read those results, so
 * they need a layout first. Index and ancestor lookups match nodes by uuid, not by address.
 */
#include "mindmap/data/mind_node.h"

#include "mindmap/style/mind_style.h"

#include <algorithm>

namespace mindmap {

namespace {

bool inside(const QRectF &r, QPointF p)
{
    // Left and top edges inside, right and bottom edges outside.
    return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() && p.y() < r.top() + r.height();
}

} // namespace

MindNode::MindNode(std::shared_ptr<MindNodeInfo> record, int d) : info(std::move(record)), depth(d)
{
    // A null record is replaced by a fresh one, so the other methods can use info without a check.
    if (!info)
        info = std::make_shared<MindNodeInfo>(MindNodeInfo::create());
}

MindNodePtr MindNode::create(MindNodeInfo record, int d)
{
    return std::make_shared<MindNode>(std::make_shared<MindNodeInfo>(std::move(record)), d);
}

MindNodePtr MindNode::create(std::shared_ptr<MindNodeInfo> record, int d)
{
    return std::make_shared<MindNode>(std::move(record), d);
}

int MindNode::addListener(std::function<void()> listener)
{
    // Ids count up from 1 and are not reused after removal.
    _listeners.emplace_back(++_nextListener, std::move(listener));
    return _nextListener;
}

void MindNode::removeListener(int id)
{
    std::erase_if(_listeners, [id](const auto &l) { return l.first == id; });
}

void MindNode::notify()
{
    // Iterates over a copy, because a listener may add or remove listeners while it runs. One
    // removed during this round is still called once more.
    const auto copy = _listeners;
    for (const auto &l : copy)
        l.second();
}

MindNodePtr MindNode::root()
{
    MindNodePtr node = shared_from_this();
    while (auto p = node->parent())
        node = p;
    return node;
}

int MindNode::getIndex() const
{
    const auto p = parent();
    if (!p)
        return 0;
    for (size_t i = 0; i < p->children.size(); ++i)
        if (p->children[i]->sameAs(*this))
            return int(i);
    // Reached when the parent link is still set but the parent no longer lists this node, as after
    // removeAt or deleteFromParent.
    return -1;
}

MindNodePtr MindNode::getNodeByUuid(const QString &id)
{
    if (info->uuid == id)
        return shared_from_this();
    for (const auto &c : children)
        if (auto found = c->getNodeByUuid(id))
            return found;
    return nullptr;
}

void MindNode::visitChildren(const std::function<void(const MindNodePtr &)> &visitor)
{
    visitor(shared_from_this());
    for (const auto &c : children)
        c->visitChildren(visitor);
}

void MindNode::visitExpandChildren(const std::function<void(const MindNodePtr &)> &visitor)
{
    visitor(shared_from_this());
    if (isCollapsed())
        return;
    for (const auto &c : children)
        c->visitExpandChildren(visitor);
}

// Goes through collapsed subtrees too and returns the nodes in pre-order, which is top to bottom
// within one column.
std::vector<MindNodePtr> MindNode::getDepthNode(int d)
{
    std::vector<MindNodePtr> out;
    visitChildren([&](const MindNodePtr &n) {
        if (n->depth == d)
            out.push_back(n);
    });
    return out;
}

MindNodeInfo MindNode::createNodeInfo() const
{
    const auto p = parent();
    // Index and parent id come from the current tree, not the stored record. For a node without a
    // parent, copyWith keeps the stored parentId.
    return info->copyWith(getIndex(), p ? p->info->uuid : std::nullopt);
}

std::vector<MindNodeInfo> MindNode::subtreeInfos()
{
    std::vector<MindNodeInfo> out;
    visitChildren([&](const MindNodePtr &n) { out.push_back(n->createNodeInfo()); });
    return out;
}

bool MindNode::isAncestorOf(const MindNode &other) const
{
    for (auto p = other.parent(); p; p = p->parent())
        if (p->sameAs(*this))
            return true;
    return false;
}

QStringList MindNode::childNoteList() const
{
    return info->note ? info->note->split(',') : QStringList();
}

void MindNode::getText(QString &buffer, int tabs) const
{
    buffer += QString(tabs, '\t') + info->content.value_or(QString()) + '\n';
    for (const auto &c : children)
        c->getText(buffer, tabs + 1);
}

// Does not take the node out of a former parent; that must happen first. Only the node's own depth
// is set here, and its descendants get theirs from countDescendants at the next layout.
void MindNode::addNodeToChildren(const MindNodePtr &node)
{
    children.push_back(node);
    node->setParent(shared_from_this());
    node->depth = depth + 1;
}

void MindNode::insert(int index, const MindNodePtr &node)
{
    // Out-of-range positions go to the nearest end: with 3 children, index 9 appends and -1 puts
    // the node first.
    index = std::clamp(index, 0, int(children.size()));
    children.insert(children.begin() + index, node);
    node->setParent(shared_from_this());
    node->depth = depth + 1;
}

MindNodePtr MindNode::removeAt(int index)
{
    if (index < 0 || index >= int(children.size()))
        return nullptr;
    // The returned pointer keeps the node alive after the erase. Its parent link still names the
    // old parent until it is inserted elsewhere.
    auto node = children[size_t(index)];
    children.erase(children.begin() + index);
    return node;
}

void MindNode::deleteFromParent()
{
    const auto p = parent();
    if (!p)
        return;
    auto it = std::find_if(p->children.begin(), p->children.end(), [this](const auto &c) { return c->sameAs(*this); });
    // This may release the last owner of this node, so no member may be used after it.
    if (it != p->children.end())
        p->children.erase(it);
}

void MindNode::addNodeToNext(const MindNodePtr &node)
{
    const auto p = parent();
    if (!p)
        return;
    const int i = getIndex();
    // A node its parent no longer lists has no next position, and the new node is not added.
    if (i < 0)
        return;
    p->insert(i + 1, node);
}

void MindNode::setContent(const QString &text)
{
    info->content = text;
    // The cache is cleared before notify, so a listener that measures the node gets the new size.
    markNeedLayout();
    notify();
}
void MindNode::setLink(const QString &title, const QString &url)
{
    info->linkTitle = title;
    info->link = url;
    markNeedLayout();
    notify();
}
void MindNode::setZoltLink(const QString &id)
{
    info->zoltLink = id;
    markNeedLayout();
    notify();
}
void MindNode::setFormula(const QString &formula, double width, double height)
{
    info->formula = formula;
    info->formulaWidth = width;
    info->formulaHeight = height;
    markNeedLayout();
    notify();
}
void MindNode::setImage(const QString &assetId, int width, int height, double ratio)
{
    if (ratio <= 0)
        ratio = 1;
    info->image = assetId;
    info->imageWidth = width;
    info->imageHeight = height;
    // Pixels become logical units: an 800 by 600 image at ratio 2 is shown at 400 by 300.
    info->imageShowWidth = width / ratio;
    info->imageShowHeight = height / ratio;
    markNeedLayout();
    notify();
}
void MindNode::updateImageSize(double dw, double dh)
{
    const double w = info->imageShowWidth.value_or(0) + dw;
    const double h = info->imageShowHeight.value_or(0) + dh;
    // A resize that would take either side under 10 is dropped whole, so width and height change
    // together or not at all.
    if (w < 10 || h < 10)
        return;
    info->imageShowWidth = w;
    info->imageShowHeight = h;
    markNeedLayout();
    notify();
}
void MindNode::setTodo(bool flag)
{
    info->isTodo = flag;
    markNeedLayout();
    notify();
}
void MindNode::setChecked(bool flag)
{
    info->isChecked = flag;
    markNeedLayout();
    notify();
}
void MindNode::removeLink()
{
    info->link.reset();
    info->linkTitle.reset();
    markNeedLayout();
    notify();
}
void MindNode::removeNote(const QString &noteId)
{
    QStringList list = childNoteList();
    list.removeOne(noteId);
    // An emptied list clears the field instead of storing an empty string, because isSingleSuffix
    // tests only whether a note is present.
    if (list.isEmpty())
        info->note.reset();
    else
        info->note = list.join(',');
    markNeedLayout();
    notify();
}
void MindNode::setExpand(bool flag)
{
    // The cached size stays, since only the shown subtree changes; positions are stale until the
    // next layout.
    info->expand = flag;
    notify();
}
void MindNode::toggleExpanded()
{
    // An unset expand flag counts as expanded, so the first toggle collapses the node.
    setExpand(isCollapsed());
}

void MindNode::updateTapSelected(bool flag)
{
    isTapSelected = flag;
    notify();
}
void MindNode::updateEditing(bool flag)
{
    if (isEditing == flag)
        return;
    isEditing = flag;
    notify();
}
void MindNode::showEdit()
{
    isEditing = true;
    notify();
}
void MindNode::closeEdit()
{
    isEditing = false;
    notify();
}
// The stored width and height must go along with widgetSize, because measuredSize without a style
// would otherwise take the old values from the record.
void MindNode::markNeedLayout()
{
    widgetSize.reset();
    info->width.reset();
    info->height.reset();
}

// Also repairs depth and parent link below this node, collapsed branches included. With two
// children, one of which has a single child, the count is (0 + 1) + (1 + 1) = 3.
int MindNode::countDescendants()
{
    descendantCount = 0;
    for (const auto &c : children) {
        c->depth = depth + 1;
        c->setParent(shared_from_this());
        descendantCount += c->countDescendants() + 1;
    }
    return descendantCount;
}

void MindNode::layout(const TextStyle &textStyle, const MindStyle *style, double horizontalGap, double scale,
                      double verticalGap)
{
    depth = 0;
    // The node laid out becomes a root: its parent link is dropped. Calling this on an inner node
    // would detach it from its ancestors.
    _parent.reset();
    countDescendants();
    // Sizes must be complete before positions, as calcPosition reads stackSize and childrenHeight.
    // The scale multiplies measured sizes only; the gaps are used as passed.
    calcSize(textStyle, style, horizontalGap, scale, verticalGap);
    double counter = 0;
    calcPosition(counter, horizontalGap, verticalGap, 0);
}

QSizeF MindNode::measureWidgetSize(const TextStyle &textStyle)
{
    const QSizeF text = TextMeasurer::of(textStyle).lineSize(info->content.value_or(QString()), textStyle);
    // Text 100 wide gives a box of 132 by 48, before scaling.
    widgetSize = QSizeF(text.width() + 32, 48);
    info->width = widgetSize->width();
    info->height = widgetSize->height();
    return *widgetSize;
}

QSizeF MindNode::measuredSize(const TextStyle &textStyle, const MindStyle *style)
{
    // A size measured under another style is useless, so a change of style pointer discards it.
    // Without a style, the size stored in the record is preferred to measuring the text.
    if (measuredStyle != style) {
        widgetSize = style ? std::optional(style->getNodeSize(*this, textStyle)) : std::nullopt;
        measuredStyle = style;
    }
    if (!widgetSize) {
        if (style)
            widgetSize = style->getNodeSize(*this, textStyle);
        else if (info->width && info->height)
            widgetSize = QSizeF(*info->width, *info->height);
        else
            measureWidgetSize(textStyle);
    }
    return *widgetSize;
}

bool MindNode::relayoutWidth(const TextStyle &textStyle, const MindStyle *style, double horizontalGap, double scale)
{
    const QSizeF before = size;
    // The measure is cached either way: a full layout then reads it.
    const QSizeF now = measuredSize(textStyle, style) * scale;
    if (now.height() != before.height())
        return false;
    size = now;
    // Children start at this node's right edge plus the gap, so the whole shown subtree moves by
    // the change: growing from 100 to 130 shifts it by 30. Siblings stay where they are.
    const double dx = now.width() - before.width();
    if (dx != 0 && !isCollapsed())
        for (const auto &c : children)
            c->shiftAcross(dx);
    // This node's stack, then each ancestor's, from their children as they are now.
    for (MindNode *n = this; n; n = n->parent().get())
        n->restack(horizontalGap);
    return true;
}

void MindNode::shiftAcross(double dx)
{
    offset.rx() += dx;
    subtreeBox.translate(dx, 0);
    // Layout gives no positions below a collapsed node, so there is nothing to move there.
    if (isCollapsed())
        return;
    for (const auto &c : children)
        c->shiftAcross(dx);
}

void MindNode::restack(double horizontalGap)
{
    // Relies on the children's stackSize and subtreeBox being current, which is why relayoutWidth
    // goes from the changed node upwards. The stack height is kept, as only widths have changed.
    subtreeBox = box();
    if (isCollapsed() || isLeaf()) {
        stackSize = size;
        return;
    }
    double widest = 0;
    for (const auto &c : children) {
        widest = std::max(widest, c->stackSize.width() + horizontalGap);
        subtreeBox |= c->subtreeBox;
    }
    stackSize.setWidth(size.width() + widest);
}

QSizeF MindNode::calcSize(const TextStyle &textStyle, const MindStyle *style, double horizontalGap, double scale,
                          double verticalGap)
{
    size = measuredSize(textStyle, style) * scale;
    if (isCollapsed() || isLeaf()) {
        stackSize = size;
        return stackSize;
    }
    double widest = 0;
    double sum = 0;
    for (const auto &c : children) {
        const QSizeF s = c->calcSize(textStyle, style, horizontalGap, scale, verticalGap);
        widest = std::max(widest, s.width() + horizontalGap);
        sum += s.height();
    }
    // Leaves returned above, so there is at least one child and the subtraction cannot wrap.
    sum += verticalGap * double(children.size() - 1);
    childrenHeight = sum;
    // A 100 by 48 node with two 80 by 48 leaves and gaps of 50 and 20 gets childrenHeight 48 + 20
    // + 48 = 116 and a stack of 230 by 116.
    stackSize = QSizeF(size.width() + widest, std::max(size.height(), sum));
    return stackSize;
}

// counter is the next free y, shared by the whole walk. Childless and collapsed nodes take it and
// move it on; other nodes are placed from their children.
void MindNode::calcPosition(double &counter, double horizontalGap, double verticalGap, double xOffset)
{
    if (isLeaf() || isCollapsed()) {
        const auto p = parent();
        if (p && !p->children.empty() && p->children.front().get() == this) {
            const double block = p->childrenHeight.value_or(0);
            // When the parent is taller than its children's block, a first child of this kind
            // starts lower: a 200 high parent over one 48 high child adds (200 - 48) / 2 = 76.
            if (block < p->stackSize.height())
                counter += (p->stackSize.height() - block) / 2;
        }
        offset = QPointF(xOffset, counter);
        subtreeBox = box();
        counter += size.height() + verticalGap;
        return;
    }
    for (const auto &c : children)
        c->calcPosition(counter, horizontalGap, verticalGap, xOffset + size.width() + horizontalGap);
    const auto &first = children.front();
    const auto &last = children.back();
    // Centres the node between the top of its first child and the bottom of its last. Children at
    // y 0 and 68, each 48 high, have their middle at 58, so a 48 high node lands at y 34.
    offset = QPointF(xOffset, (first->offset.y() + last->offset.y() + last->size.height()) / 2 - size.height() / 2);
    subtreeBox = box();
    for (const auto &c : children)
        subtreeBox |= c->subtreeBox;
}

MindNodePtr MindNode::getUpNode(const MindNodePtr &selected)
{
    if (!selected)
        return nullptr;
    const auto list = getDepthNode(selected->depth);
    // Neighbours come from the whole column, so the move can cross into another parent's children.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->sameAs(*selected))
            return i == 0 ? nullptr : list[i - 1];
    return nullptr;
}

MindNodePtr MindNode::getDownNode(const MindNodePtr &selected)
{
    if (!selected)
        return nullptr;
    const auto list = getDepthNode(selected->depth);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->sameAs(*selected))
            return i + 1 < list.size() ? list[i + 1] : nullptr;
    // A selection not found in the column moves to the column's first node, unlike getUpNode,
    // which gives null.
    return list.empty() ? nullptr : list.front();
}

MindNodePtr MindNode::getRightNode(const MindNodePtr &selected)
{
    return selected && !selected->children.empty() ? selected->children.front() : nullptr;
}

MindNodePtr MindNode::previous()
{
    const auto p = parent();
    if (!p)
        return nullptr;
    const int i = getIndex();
    if (i < 0)
        return nullptr;
    if (i > 0)
        return p->children[size_t(i - 1)];
    // A first child has no earlier sibling, so the next sibling is returned, or the parent for an
    // only child.
    if (p->children.size() >= 2)
        return p->children[1];
    return p;
}

// The shift from layout to view coordinates. With a view 800 wide, scale 1, the root at x 0 and no
// scrolling, it is 400, which puts the root's left edge at the centre.
QPointF MindNode::anchor(QSizeF view, double xPosition, double yPosition, double scale)
{
    const auto r = root();
    return {view.width() * scale / 2 - r->offset.x() - xPosition,
            view.height() * scale / 2 - r->offset.y() - yPosition};
}

QRectF MindNode::getStackRect(QSizeF view, double xPosition, double yPosition, double scale)
{
    // Uses the node's own size, not stackSize.
    return {offset + anchor(view, xPosition, yPosition, scale), size};
}

QRectF MindNode::getRootAnchorRect(QSizeF view, double scale)
{
    return {offset + anchor(view, 0, 0, scale), size};
}

QPointF MindNode::getRootAnchorOffset(QPointF point, QSizeF view, double xPosition, double yPosition, double scale)
{
    // Undoes the anchor shift, taking a view point back to layout coordinates.
    return point - anchor(view, xPosition, yPosition, scale);
}

QRectF MindNode::getScrollRect(QSizeF view, double scale) const
{
    const double left = -offset.x();
    const double right = stackSize.width() - view.width() + view.width() * scale - offset.x();
    const double top = -offset.y();
    const double bottom = stackSize.height() - view.height() + view.height() * scale - offset.y();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::optional<PreviewPosition> MindNode::getPreviewPosition(QPointF point, double horizontalGap, double verticalGap)
{
    // Children are asked first, so the deepest matching node wins where zones overlap. Hidden
    // children are not asked, as their positions may be stale.
    if (!isCollapsed())
        for (const auto &c : children)
            if (auto found = c->getPreviewPosition(point, horizontalGap, verticalGap))
                return found;
    const double x = offset.x(), y = offset.y(), w = size.width(), h = size.height();
    const double bigH = stackSize.height();
    const double cy = y + h / 2;
    if (const auto p = parent()) {
        const double width = w + horizontalGap;
        // Each zone covers half the subtree's height plus half a gap, so neighbouring zones meet.
        // A stack of 116 with gap 20 gives 68 above the centre, meaning before this node, and 68
        // below, meaning after it.
        const double height = verticalGap / 2 + bigH / 2;
        if (inside(QRectF(x - horizontalGap, cy - bigH / 2 - verticalGap / 2, width, height), point))
            return PreviewPosition{p, getIndex()};
        if (inside(QRectF(x - horizontalGap, cy, width, height), point))
            return PreviewPosition{p, getIndex() + 1};
    }
    // The gap to the right of the box makes the dropped node the first child.
    if (inside(QRectF(x + w, y, horizontalGap, h), point))
        return PreviewPosition{shared_from_this(), 0};
    return std::nullopt;
}

} // namespace mindmap
