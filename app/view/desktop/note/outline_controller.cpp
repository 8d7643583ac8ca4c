#include "app/view/desktop/note/outline_controller.h"

#include "editor/block/element/pryx_text_element.h"
#include "editor/block/text/text_block.h"
#include "editor/crdt/ys_edit_controller.h"

#include <set>

namespace tavrio {

namespace {

qint64 headingLevel(const editor::ZoltBlock &block)
{
    const auto *text = block.asText();
    return text && !block.asTableCell() ? text->level() : 0;
}

} // namespace

qint64 OutlineTreeNode::level() const
{
    return block ? headingLevel(*block) : 0;
}

QString OutlineTreeNode::text() const
{
    const auto *textBlock = block ? block->asText() : nullptr;
    return textBlock ? textBlock->textElement->getText() : QString();
}

void OutlineTreeNode::getExpandedChildren(std::vector<OutlineTreeNodePtr> &out)
{
    for (const auto &child : children) {
        out.push_back(child);
        if (child->isExpanded)
            child->getExpandedChildren(out);
    }
}

OutlineController::OutlineController(QObject *parent) : QObject(parent) {}

OutlineController::~OutlineController() = default;

void OutlineController::setEditController(editor::YsEditController *controller)
{
    _editController = controller;
    _followToken = std::make_shared<int>(0);
    if (controller) {
        QPointer<OutlineController> self(this);
        std::weak_ptr<int> token = _followToken;
        controller->addListener([self, token] {
            if (self && !token.expired())
                self->onTitleUpdate();
        });
    }
    headings.clear();
    onTitleUpdate();
    if (!controller) {
        roots.clear();
        visibleNodes.clear();
        Q_EMIT changed();
    }
}

void OutlineController::onTitleUpdate()
{
    if (!_editController)
        return;
    headings.clear();
    for (const auto &block : _editController->blockManager().blocks)
        if (headingLevel(*block) > 0)
            headings.push_back(block);
    buildOutlineTree();
    buildExpandedList();
}

void OutlineController::buildOutlineTree()
{
    std::set<const editor::ZoltBlock *> expanded;
    for (const auto &node : visibleNodes)
        if (node->isExpanded)
            expanded.insert(node->block.get());
    std::vector<OutlineTreeNodePtr> newRoots;
    std::vector<OutlineTreeNodePtr> made;
    for (const auto &heading : headings) {
        auto node = std::make_shared<OutlineTreeNode>();
        node->block = heading;
        node->isExpanded = expanded.count(heading.get()) > 0;
        const qint64 level = headingLevel(*heading);
        OutlineTreeNodePtr parent;
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if ((*it)->level() < level) {
                parent = *it;
                break;
            }
        }
        if (parent) {
            node->depth = parent->depth + 1;
            parent->children.push_back(node);
        } else {
            newRoots.push_back(node);
        }
        made.push_back(node);
    }
    roots = std::move(newRoots);
}

void OutlineController::buildExpandedList()
{
    std::vector<OutlineTreeNodePtr> visible;
    for (const auto &root : roots) {
        visible.push_back(root);
        if (root->isExpanded)
            root->getExpandedChildren(visible);
    }
    visibleNodes = std::move(visible);
    Q_EMIT changed();
}

void OutlineController::toggle(const OutlineTreeNodePtr &node)
{
    node->isExpanded = !node->isExpanded;
    buildExpandedList();
}

void OutlineController::jumpTo(const OutlineTreeNode &node)
{
    if (!_editController || !node.block)
        return;
    const auto &blocks = _editController->blockManager().blocks;
    const auto it = std::find(blocks.begin(), blocks.end(), node.block);
    if (it == blocks.end())
        return;
    const int index = int(it - blocks.begin());
    _editController->jumpToLine(index);
    auto position = node.block->getCursorPosition(editor::TextPosition{node.block->length()});
    position.blockIndex = index;
    // Into the document's own caret too: one kept in the view only is dropped at
    // the next update, and the keys typed at the heading went nowhere.
    _editController->updateCursor(position, true, true);
}

} // namespace tavrio
