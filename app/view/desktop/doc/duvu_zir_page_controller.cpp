/*
 * Owns the controllers behind the document page's body and passes events between them. Titles
 * travel both ways: one edited in an editor goes to the tree and the content, while a rename in
 * the tree goes to the content alone. The tree's visibility has no flag of its own but is read
 * from the split's size.
 */
#include "app/view/desktop/doc/duvu_zir_page_controller.h"

#include "app/view/desktop/doc/duvu_zir_content_controller.h"
#include "app/view/desktop/doc/duvu_zir_content_layout_controller.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

namespace tavrio {

// The content controller is given _layout, so _layout must stay declared before _content. All four
// are children of this object and are destroyed with it.
DuvuZirPageController::DuvuZirPageController(QString spaceId, QObject *parent)
    : MvcController(parent), _split(new ui_kit::SplitLayoutController(this)),
      _tree(new DuvuZirTreeController(spaceId, this)), _layout(new DuvuZirContentLayoutController(spaceId, this)),
      _content(new DuvuZirContentController(spaceId, _layout, this))
{
    _split->size = kTreeSize;
    _split->defaultSize = kTreeSize;
    _content->onEditorTitleUpdated = [this](const cloud_client::DuvuZirNode &node) { onUpdateTitle(node); };
    // A rename in the tree reaches the node's tabs and their editors; the tree shows it already.
    connect(_tree, &DuvuZirTreeController::docNodeRenamed, this, [this](const cloud_client::DuvuZirNode &node) {
        // Calls the content directly, since this class's onUpdateTitle() would send the title back
        // to the tree.
        if (_content)
            _content->onUpdateTitle(node);
    });
}

DuvuZirPageController::~DuvuZirPageController() = default;

ui_kit::SplitLayoutController *DuvuZirPageController::split() const
{
    return _split;
}

DuvuZirTreeController *DuvuZirPageController::treeController() const
{
    return _tree;
}

DuvuZirContentController *DuvuZirPageController::contentController() const
{
    return _content;
}

DuvuZirContentLayoutController *DuvuZirPageController::layoutController() const
{
    return _layout;
}

std::optional<QString> DuvuZirPageController::selectId() const
{
    return _layout ? _layout->currentItemId() : std::nullopt;
}

bool DuvuZirPageController::isTreeShown() const
{
    // A size of 0 means hidden, so the initial 320 counts as shown.
    return _split && _split->size > 0;
}

void DuvuZirPageController::openDocNode(const cloud_client::DuvuZirNode &node, std::optional<OpenPosition> position,
                                        std::optional<SearchItem> searchItem)
{
    if (_content)
        _content->openDocNode(node, position, std::move(searchItem));
    updateView();
}

void DuvuZirPageController::onSelectedDocNodeChanged()
{
    // Has the tree's views refresh, as rows look up the selected node when they paint.
    if (_tree)
        emit _tree->updateView();
}

void DuvuZirPageController::onUpdateTitle(const cloud_client::DuvuZirNode &node)
{
    if (_tree)
        _tree->onUpdateTitle(node);
    if (_content)
        _content->onUpdateTitle(node);
}

void DuvuZirPageController::toggleDocTree()
{
    if (_split)
        _split->togglePrimary();
}

} // namespace tavrio
