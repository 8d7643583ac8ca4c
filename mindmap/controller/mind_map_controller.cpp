/*
 * Applies edits to a mind map and keeps its selection, undo history, layout and scroll position in
 * step. A typical edit snapshots the nodes, changes them, reports both states to the undo manager,
 * lays the tree out again, and then tells the owner through onChanged and the views through the
 * listeners. The selection decides which nodes most commands act on. Helper states are created on
 * first use, and work delayed to a later frame or resumed after a paste first checks that the
 * controller still exists.
 */
#include "mindmap/controller/mind_map_controller.h"

#include "mindmap/style/mind_style.h"
#include "mindmap/utils/text_nodes.h"

#include <QSet>
#include <QtDebug>

#include <algorithm>

namespace mindmap {

namespace {

// Drops nodes that sit inside another listed node's subtree, keeping order:
// a node carries its whole subtree, so a descendant must not be handled twice.
std::vector<MindNodePtr> topMost(const std::vector<MindNodePtr> &nodes)
{
    // Ancestors are sought in the whole input, not just in what was kept, so the order does not
    // matter: both {child, parent} and {parent, child} give {parent}.
    std::vector<MindNodePtr> out;
    for (const auto &n : nodes) {
        const bool covered = std::any_of(nodes.begin(), nodes.end(), [&](const MindNodePtr &other) {
            return other != n && other->isAncestorOf(*n);
        });
        const bool repeated = std::any_of(out.begin(), out.end(), [&](const MindNodePtr &o) { return o->sameAs(*n); });
        if (!covered && !repeated)
            out.push_back(n);
    }
    return out;
}

// Awaiting inside the try block turns an exception of the task into a warning. The text is kept as
// a bare pointer, so it must outlive the task, as a string literal does.
QCoro::Task<void> runLogged(QCoro::Task<void> task, const char *what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qWarning("mind map %s failed: %s", what, e.what());
    }
}

} // namespace

// Does not wait for the end: the task runs on by itself after this returns, and a failure shows up
// in the log, not at the caller.
void startCommand(QCoro::Task<void> task, const char *what)
{
    runLogged(std::move(task), what);
}

MindMapController::MindMapController(MindMapOptions opts) : options(std::move(opts)) {}

// The id goes up with each call, so an id kept after removal does not hit a newer listener.
int MindMapController::addListener(std::function<void()> listener)
{
    _listeners.emplace_back(++_nextListener, std::move(listener));
    return _nextListener;
}

void MindMapController::removeListener(int id)
{
    std::erase_if(_listeners, [id](const auto &l) { return l.first == id; });
}

void MindMapController::notifyListeners()
{
    // A listener may add or remove listeners while it runs, which would invalidate an iterator
    // over the member. One removed during the round is therefore still called in that round.
    const auto copy = _listeners;
    for (const auto &l : copy)
        l.second();
}

UndoManager &MindMapController::undoManager()
{
    // Created on first use with a reference to this controller, so the controller must not move in
    // memory afterwards.
    if (!_undo)
        _undo = std::make_unique<UndoManager>(*this);
    return *_undo;
}

MindSelectState &MindMapController::selectState()
{
    if (!_select)
        _select = std::make_unique<MindSelectState>();
    return *_select;
}

MindFocusState &MindMapController::focusState()
{
    if (!_focus)
        _focus = std::make_unique<MindFocusState>();
    return *_focus;
}

MindLayoutState &MindMapController::layoutState()
{
    if (!_layoutState)
        _layoutState = std::make_unique<MindLayoutState>();
    return *_layoutState;
}

MindScrollState &MindMapController::scrollState()
{
    if (!_scroll)
        _scroll = std::make_unique<MindScrollState>(*this, scheduler());
    return *_scroll;
}

MindScheduler &MindMapController::scheduler() const
{
    // A scheduler from the options wins; without one, frames run on the event loop.
    return options.scheduler ? *options.scheduler : MindScheduler::eventLoop();
}

qint64 MindMapController::nowMs() const
{
    return (options.clock ? *options.clock : base::Clock::current()).nowMs();
}

// Replaces the whole map. With isInit the call counts as opening and onChanged stays silent;
// otherwise it is reported as an edit.
void MindMapController::setContent(MindDocument document, MindMapStateHolder *holder, bool isInit)
{
    // A null holder leaves the earlier one in place, so firePositionChange() goes on writing to
    // it.
    if (holder)
        _stateHolder = holder;
    // Called while _document is still the old one; moving it below the assignment would show the
    // undo manager the new content.
    undoManager().onUpdateContent(isInit);
    document.loadRoots();
    _document = std::make_unique<MindDocument>(std::move(document));
    if (_document->roots.empty()) {
        // A map needs a root to show and to edit; an empty or fully orphaned
        // node list gets one empty root.
        auto record = std::make_shared<MindNodeInfo>(MindNodeInfo::create());
        record->content = QString();
        _document->nodes.push_back(record);
        _document->roots.push_back(MindNode::create(record));
    }
    root()->layout(textStyle, style(), horizontalGap(), scale, verticalGap());
    if (!isInit)
        fireOnChange();
    // A weak token tells the delayed lambdas whether the controller is still there; the bare this
    // pointer cannot.
    std::weak_ptr<bool> alive = _alive;
    const bool place = isInit && options.placeOnOpen;
    if (place)
        scrollState().expectOpening();
    // The stored scroll offsets are applied a frame later, and an axis that does not exist by then
    // is skipped.
    scheduler().postFrame([this, alive, holder, place] {
        if (alive.expired())
            return;
        // The holder may call this later than the frame itself, hence the second check of the
        // token and the document.
        auto restore = [this, alive, place] {
            if (alive.expired() || !_document)
                return;
            auto &s = scrollState();
            if (_document->xScrollOffset && s.xAxis)
                s.xAxis->jumpTo(*_document->xScrollOffset);
            if (_document->yScrollOffset && s.yAxis)
                s.yAxis->jumpTo(*_document->yScrollOffset);
            // Ends the state begun by expectOpening(), so it runs even when the document had no
            // stored offsets.
            if (place)
                s.openingRestored();
        };
        if (holder)
            holder->readState(*_document, restore);
        else
            restore();
    });
    notifyListeners();
}

// Builds the document from the live tree, with new record objects, so nodes that hang under no
// root are not included. The scroll offsets are the current ones, not those last stored.
MindDocument MindMapController::getContent()
{
    MindDocument out;
    if (_document) {
        out.docId = _document->docId;
        out.noteId = _document->noteId;
    }
    const auto list = roots();
    out.primaryRootId = list.front()->info->uuid;
    out.xScrollOffset = scrollState().xOffset();
    out.yScrollOffset = scrollState().yOffset();
    for (const auto &r : list)
        for (auto &record : r->subtreeInfos())
            out.nodes.push_back(std::make_shared<MindNodeInfo>(std::move(record)));
    return out;
}

std::vector<MindNodePtr> MindMapController::roots()
{
    if (_document)
        return _document->roots;
    // Before any content is set, each call makes a new throwaway root, so two calls give different
    // nodes. Callers can rely on the list not being empty.
    return {MindNode::create(std::make_shared<MindNodeInfo>(MindNodeInfo::create()))};
}

MindNodePtr MindMapController::root()
{
    return roots().front();
}

void MindMapController::layout()
{
    root()->layout(textStyle, style(), horizontalGap(), scale, verticalGap());
    // Set before the listeners run, so that they already see the flag.
    isLayoutChanged = true;
    notifyListeners();
}

MindNodePtr MindMapController::getNodeByUuid(const QString &uuid)
{
    return root()->getNodeByUuid(uuid);
}

// Returns true when the stored size was out of date and has been replaced; laying out again is
// left to the caller. A size that was not stored yet compares as different, so the first check
// returns true.
bool MindMapController::checkNodeSizeNeedUpdate(MindNode &node)
{
    QSizeF size;
    if (const MindStyle *s = style()) {
        // Measure afresh: the stored cache is what is being checked.
        MindNode probe(std::make_shared<MindNodeInfo>(*node.info), node.depth);
        probe.info->width.reset();
        probe.info->height.reset();
        size = s->getNodeSize(probe, textStyle);
    } else {
        MindNode probe(std::make_shared<MindNodeInfo>(*node.info), node.depth);
        size = probe.measureWidgetSize(textStyle);
    }
    if (node.info->width == size.width() && node.info->height == size.height())
        return false;
    node.info->width = size.width();
    node.info->height = size.height();
    node.widgetSize.reset();
    return true;
}

// Gives the scroll offset that puts the bottom of the root's stack 25 above the lower edge of the
// view: with the bottom at 900 and a view 600 high, 900 + 25 - 600 = 325.
double MindMapController::getRootScrollYCenterOffset(QSizeF view)
{
    const auto r = root();
    const QRectF stack(r->offset + r->anchor(view, 0, 0, scale), r->stackSize);
    return stack.bottom() + 25 - view.height();
}

void MindMapController::fireOnChange()
{
    // The offsets go into the document first, so that an onChanged handler finds the current
    // position there.
    if (_document) {
        _document->xScrollOffset = scrollState().xOffset();
        _document->yScrollOffset = scrollState().yOffset();
    }
    if (options.onChanged)
        options.onChanged();
}

// Scrolling is not an edit: the position goes to the state holder and onChanged is not called.
void MindMapController::firePositionChange()
{
    if (!_stateHolder || !_document)
        return;
    _document->xScrollOffset = scrollState().xOffset();
    _document->yScrollOffset = scrollState().yOffset();
    _stateHolder->writeState(*_document);
}

// A multiple selection takes precedence over the single selected node; with neither, the list is
// empty.
std::vector<MindNodePtr> MindMapController::affectedNodes()
{
    auto &s = selectState();
    if (!s.selectNodes.empty())
        return s.selectNodes;
    if (s.selectNode())
        return {s.selectNode()};
    return {};
}

// Common path for edits of node data. A given node replaces the selection as the target, and
// without isUndoAction the change leaves no undo step.
void MindMapController::updateSelectNodeInfo(const std::function<void(MindNode &)> &edit, const MindNodePtr &node,
                                             bool isUndoAction)
{
    const auto nodes = node ? std::vector<MindNodePtr>{node} : affectedNodes();
    std::vector<MindNodeInfo> before, after;
    const QSizeF sizeBefore = nodes.empty() ? QSizeF() : nodes.front()->size;
    for (const auto &n : nodes) {
        // The snapshot has to be taken before edit() runs, or undo would restore the changed
        // state.
        before.push_back(n->createNodeInfo());
        edit(*n);
        after.push_back(n->createNodeInfo());
        n->markNeedLayout();
    }
    if (isUndoAction)
        undoManager().onUpdateNode(UpdateInfo(std::move(after), std::move(before), nowMs(), isComposing));
    // Must come before the size comparison below, since the layout is what gives the node its new
    // box.
    layout();
    fireOnChange();
    // A node whose box changed (a picture, a formula) stays in reach with its tool bar.
    if (!nodes.empty() && nodes.front()->size != sizeBefore)
        scrollState().scrollToNode(nodes.front(), false);
}

void MindMapController::updateNodeLabel(const MindNodePtr &node, const QString &text)
{
    auto before = node->createNodeInfo();
    node->info->content = text;
    node->markNeedLayout();
    auto after = node->createNodeInfo();
    undoManager().onUpdateNode(UpdateInfo({std::move(after)}, {std::move(before)}, nowMs(), isComposing));
    // A label typed into a node of the laid-out tree moves only its own path:
    // a keystroke on a large map costs what it changes.
    if (node->root() == root() && !node->size.isEmpty()
        && node->relayoutWidth(textStyle, style(), horizontalGap(), scale)) {
        // layout() sets the flag and notifies by itself, so the short path has to do both by hand.
        isLayoutChanged = true;
        notifyListeners();
    } else {
        layout();
    }
    fireOnChange();
}

void MindMapController::toggleExpand(const MindNodePtr &node)
{
    auto before = node->createNodeInfo();
    node->toggleExpanded();
    auto after = node->createNodeInfo();
    undoManager().onUpdateNode(UpdateInfo({std::move(after)}, {std::move(before)}, nowMs(), false));
    layout();
    fireOnChange();
}

// Opens all collapsed ancestors so that the node can be seen, and lays out once at the end if one
// was collapsed. It records no undo step and does not fire onChanged; the return value tells
// whether anything opened.
bool MindMapController::setParentExpand(const MindNodePtr &node)
{
    bool changed = false;
    for (auto p = node->parent(); p; p = p->parent()) {
        if (p->isCollapsed())
            changed = true;
        p->info->expand = true;
    }
    if (changed)
        layout();
    return changed;
}

void MindMapController::addNew(bool asChild)
{
    const MindNodePtr s = selectState().selectNode();
    // Without a selected node the new node would belong to no tree, and its
    // later edits would go nowhere.
    if (!s)
        return;
    auto node = MindNode::create(MindNodeInfo::create());
    node->info->content = QString();
    node->isEditing = true;
    // A root has no siblings, so asking for a next node there adds a child.
    if (asChild || !s->parent())
        s->addNodeToChildren(node);
    else
        s->addNodeToNext(node);
    // The old node leaves text editing before the selection moves on, as closeEdit() on the
    // controller reaches just the selected node.
    s->closeEdit();
    if (asChild)
        s->info->expand = true;
    selectState().setSelectNode(node);
    // Reported after the insertion, when the node already has its parent and place.
    undoManager().onAddNodes({node});
    layout();
    fireOnChange();
    scrollToNode(node);
    notifyListeners();
    // The node may be deleted before the next frame, so the lambda must not keep it alive.
    std::weak_ptr<MindNode> weak = node;
    // Once laid out its view opens the text; a text typed and ended by then stays ended.
    scheduler().postFrame([weak] {
        if (auto n = weak.lock(); n && n->isEditing)
            n->showEdit();
    });
}

void MindMapController::addChild()
{
    addNew(true);
}
void MindMapController::addNext()
{
    addNew(false);
}

// Without a single selected node the multiple selection is deleted; a single node is removed, or
// emptied if it is a root. The neighbour to select next is looked up before the removal, while the
// tree links still exist.
void MindMapController::deleteSelection()
{
    auto &sel = selectState();
    const MindNodePtr s = sel.selectNode();
    MindNodePtr next;
    if (!s) {
        // Roots stay (they are never removed) and descendants of other
        // deleted nodes go with them; each record is kept once.
        std::vector<MindNodePtr> removable;
        for (const auto &n : sel.selectNodes)
            if (n->parent())
                removable.push_back(n);
        auto nodes = topMost(removable);
        // Tree order, so that undo puts siblings back in ascending index order.
        std::vector<MindNodePtr> ordered;
        root()->visitChildren([&](const MindNodePtr &n) {
            if (std::any_of(nodes.begin(), nodes.end(), [&](const MindNodePtr &d) { return d->sameAs(*n); }))
                ordered.push_back(n);
        });
        // The walk above covers the first root's tree; nodes found elsewhere are added behind in
        // their given order.
        for (const auto &n : nodes)
            if (std::none_of(ordered.begin(), ordered.end(), [&](const MindNodePtr &o) { return o->sameAs(*n); }))
                ordered.push_back(n);
        next = sel.selectNodes.empty() ? nullptr : sel.selectNodes.front()->previous();
        // The undo manager is told while the nodes still hang in the tree, so their parents and
        // places can still be read.
        undoManager().onDeleteNodes(ordered);
        for (const auto &n : ordered)
            n->deleteFromParent();
        // The node to select must still be in the tree.
        while (next && next->parent() == nullptr && next != root())
            next = nullptr;
        // The previous node may itself be deleted or lie below a deleted one, so its whole chain
        // of ancestors is checked.
        for (auto p = next; p; p = p->parent())
            if (std::any_of(ordered.begin(), ordered.end(), [&](const MindNodePtr &d) { return d->sameAs(*p); }))
                next = nullptr;
    } else if (!s->parent()) {
        // A root cannot be removed, so its formula, image and text are cleared and its children
        // stay. It also loses the selection, as next remains null.
        updateSelectNodeInfo(
            [](MindNode &n) {
            n.info->formula.reset();
            n.info->image.reset();
            n.info->content = QString();
            },
            s);
    } else {
        next = s->previous();
        undoManager().onDeleteNodes({s});
        s->deleteFromParent();
    }
    sel.selectNodes = {};
    sel.setSelectNode(next);
    layout();
    notifyListeners();
    fireOnChange();
}

// Gathers the single selected node and the multiple selection, which may overlap. A node is
// skipped when its parent is in the list, because it travels with the parent's subtree, or when it
// was taken already.
QCoro::Task<void> MindMapController::copy()
{
    std::vector<MindNodePtr> candidates;
    if (auto s = selectState().selectNode())
        candidates.push_back(s);
    for (const auto &n : selectState().selectNodes)
        candidates.push_back(n);
    std::vector<MindNodePtr> copied;
    for (const auto &n : candidates) {
        const auto p = n->parent();
        const bool parentIn = p && std::any_of(candidates.begin(), candidates.end(), [&](const MindNodePtr &c) {
                                  return c->sameAs(*p);
                              });
        const bool repeated = std::any_of(copied.begin(), copied.end(),
                                          [&](const MindNodePtr &c) { return c->sameAs(*n); });
        if (!parentIn && !repeated)
            copied.push_back(n);
    }
    if (options.copyFunction) {
        // Hold the function: the options may be replaced while it runs.
        const auto copyFunction = options.copyFunction;
        // Nothing after this await touches the controller, so the check that paste() makes is not
        // needed here.
        co_await copyFunction(std::move(copied));
    } else if (!copied.empty() && options.writeClipboardText) {
        options.writeClipboardText(textFromNodes(copied));
    }
}

QCoro::Task<void> MindMapController::paste()
{
    // Unset means that no one supplied nodes, and the clipboard text is tried. An empty list from
    // the paste function is an answer: nothing is added and the clipboard is not read.
    std::optional<std::vector<MindNodePtr>> nodes;
    if (options.pasteFunction) {
        std::weak_ptr<bool> alive = _alive;
        const auto pasteFunction = options.pasteFunction;
        nodes = co_await pasteFunction();
        // The controller may be destroyed while the paste function runs, so no member may be used
        // before this check.
        if (alive.expired() || !_document)
            co_return;
    }
    if (!nodes && options.readClipboardText)
        nodes = nodesFromText(options.readClipboardText());
    if (nodes)
        addNodes(*nodes);
}

void MindMapController::addNodes(const std::vector<MindNodePtr> &nodes)
{
    if (nodes.empty())
        return;
    const MindNodePtr s = selectState().selectNode();
    // The nodes become children of the selected node in the given order.
    if (s)
        for (const auto &n : nodes)
            s->addNodeToChildren(n);
    undoManager().onAddNodes(nodes);
    if (s)
        s->info->expand = true;
    selectState().setSelectNode(nodes.front());
    // All added nodes end up selected, so the next command, such as a delete or a to-do toggle,
    // acts on the whole group through the selection.
    selectState().selectNodes = nodes;
    layout();
    fireOnChange();
    scrollToNode(nodes.front());
    notifyListeners();
}

bool MindMapController::isSelectAllTodo()
{
    const auto nodes = affectedNodes();
    if (nodes.empty())
        return false;
    // The flag is optional: unset counts as not a to-do. The empty selection is handled above
    // because all_of would return true for it.
    return std::all_of(nodes.begin(), nodes.end(), [](const MindNodePtr &n) { return n->info->isTodo == true; });
}

void MindMapController::toggleTodo()
{
    // A mixed selection is first made uniform: one to-do and one plain node both become to-dos,
    // and the next call clears both.
    const bool v = !isSelectAllTodo();
    updateSelectNodeInfo([v](MindNode &n) { n.setTodo(v); });
}

void MindMapController::setChecked(const MindNodePtr &node, bool value)
{
    updateSelectNodeInfo([value](MindNode &n) { n.setChecked(value); }, node);
}

void MindMapController::addFormula(const QString &formula, double width, double height)
{
    // Capturing by reference is sound because the edit runs within this call and is not stored.
    updateSelectNodeInfo([&](MindNode &n) { n.setFormula(formula, width, height); });
}

void MindMapController::addImage(const QString &assetId, int width, int height, double ratio)
{
    updateSelectNodeInfo([&](MindNode &n) { n.setImage(assetId, width, height, ratio); });
}

void MindMapController::addZoltLink(const QString &uuid)
{
    updateSelectNodeInfo([&](MindNode &n) { n.setZoltLink(uuid); });
}

void MindMapController::addLink(const QString &title, const QString &url)
{
    updateSelectNodeInfo([&](MindNode &n) { n.setLink(title, url); });
}

void MindMapController::removeNote(const MindNodePtr &node, const QString &noteId)
{
    updateSelectNodeInfo([&](MindNode &n) { n.removeNote(noteId); }, node);
}

void MindMapController::removeLink(const MindNodePtr &node)
{
    updateSelectNodeInfo([](MindNode &n) { n.removeLink(); }, node);
}

// The steps are added to the shown size, an unset side counting as 0. A picture of 100 by 50 with
// dh = -41 would be 9 high, so nothing happens.
void MindMapController::updateImageShowSize(const MindNodePtr &node, double dw, double dh)
{
    // Below 10 the node keeps its size: no step, no change.
    if (!node || node->info->imageShowWidth.value_or(0) + dw < 10 || node->info->imageShowHeight.value_or(0) + dh < 10)
        return;
    // A step of its own: undone and redone across it, the picture keeps the size it was given.
    updateSelectNodeInfo([&](MindNode &n) { n.updateImageSize(dw, dh); }, node, true);
}

// Moves the dragged nodes to the spot last found by calcPreviewPosition(); without such a spot it
// does nothing. The preview is cleared on the way out, also when the drop is refused.
void MindMapController::dragMove(const std::vector<MindNodePtr> &dragged)
{
    if (!previewPosition || !previewPosition->parent)
        return;
    const MindNodePtr target = previewPosition->parent;
    int i = previewPosition->index;
    // A node dragged together with its ancestor moves inside that subtree,
    // and a node cannot be dropped into its own subtree.
    const auto nodes = topMost(dragged);
    for (const auto &n : nodes)
        if (n->sameAs(*target) || n->isAncestorOf(*target)) {
            previewPosition.reset();
            return;
        }
    // Whole subtrees are recorded before anything moves, as the undo step needs the old places.
    std::vector<std::vector<MindNodeInfo>> before;
    for (const auto &n : nodes)
        before.push_back(n->subtreeInfos());
    // Placeholders hold the old slots so that the target index keeps its meaning during the move.
    // With children A B C and A dropped at index 2, the list goes from X B C to X B A C and ends
    // as B A C; taking A out first would give B C A.
    std::vector<MindNodePtr> placeholders;
    for (const auto &n : nodes) {
        if (auto p = n->parent()) {
            const int at = n->getIndex();
            if (at >= 0) {
                auto placeholder = MindNode::create(MindNodeInfo::create());
                p->children[size_t(at)] = placeholder;
                // Writing into children directly does not set the parent link, and
                // deleteFromParent() needs it later.
                placeholder->setParent(p);
                placeholders.push_back(placeholder);
            }
        }
        target->insert(i, n);
        // Later nodes go behind the one just inserted, so the group keeps its order.
        ++i;
    }
    for (const auto &ph : placeholders)
        ph->deleteFromParent();
    std::vector<UpdateInfo> updates;
    for (size_t k = 0; k < nodes.size(); ++k) {
        nodes[k]->visitChildren([](const MindNodePtr &d) { d->markNeedLayout(); });
        // Read after the placeholders are gone, so the new state describes the final tree. The
        // updates of all nodes go to the undo manager in one call.
        updates.emplace_back(nodes[k]->subtreeInfos(), std::move(before[k]), nowMs(), false);
    }
    undoManager().onDragMove(std::move(updates));
    previewPosition.reset();
    target->info->expand = true;
    layout();
    fireOnChange();
}

void MindMapController::calcPreviewPosition(QPointF point)
{
    previewPosition = root()->getPreviewPosition(point, horizontalGap(), verticalGap());
}

void MindMapController::select(const MindNodePtr &target)
{
    // A move past the edge of the map arrives here as null and keeps the current selection;
    // toLeft() on a root relies on this.
    if (!target)
        return;
    if (auto s = selectState().selectNode())
        s->closeEdit();
    selectState().setSelectNode(target);
    scrollToNode(target);
    notifyListeners();
}

void MindMapController::toUp()
{
    if (auto s = selectState().selectNode())
        select(root()->getUpNode(s));
}

void MindMapController::toDown()
{
    if (auto s = selectState().selectNode())
        select(root()->getDownNode(s));
}

void MindMapController::toLeft()
{
    if (auto s = selectState().selectNode())
        select(s->parent());
}

void MindMapController::toRight()
{
    if (auto s = selectState().selectNode()) {
        auto target = MindNode::getRightNode(s);
        // The child of a collapsed node has to be opened and laid out before select() scrolls to
        // it, or it would have no current position.
        if (target && s->isCollapsed()) {
            s->info->expand = true;
            layout();
        }
        select(target);
    }
}

void MindMapController::scrollToNode(const MindNodePtr &node)
{
    scrollState().scrollToNode(node, true);
}

void MindMapController::clearSelects()
{
    selectState().selectNodes = {};
    selectState().setSelectNode(nullptr);
    notifyListeners();
}

void MindMapController::closeEdit()
{
    if (auto s = selectState().selectNode())
        s->closeEdit();
}

bool MindMapController::isEditing()
{
    // Looks at the single selected node; a multiple selection does not count as editing.
    const auto s = selectState().selectNode();
    return s && s->isEditing;
}

// An undo or a redo changes the content as any edit does: the page stores it,
// or a save after it would keep what was undone.
void MindMapController::undo()
{
    // With an empty history nothing is laid out and no change is reported.
    if (!canUndo())
        return;
    undoManager().undo();
    layout();
    fireOnChange();
}

void MindMapController::redo()
{
    if (!canRedo())
        return;
    undoManager().redo();
    layout();
    fireOnChange();
}

QImage MindMapController::nodeImage(const QString &assetId)
{
    if (assetId.isEmpty() || !options.readImage)
        return {};
    auto it = _images.find(assetId);
    // The image is read once per asset and kept, a null image from a failed read too, until
    // forgetImage() drops it.
    if (it == _images.end())
        it = _images.insert(assetId, options.readImage(assetId));
    return it.value();
}

void MindMapController::forgetImage(const QString &assetId)
{
    _images.remove(assetId);
}

} // namespace mindmap
