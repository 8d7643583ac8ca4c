/*
 * Wraps document nodes in tab items and hands them to the layout controller. The constructor gives
 * the layout the same factory that openDocNode() uses, so restored tabs and freshly opened ones
 * are built alike. A title changed in an editor comes back through the item's builder and goes to
 * onEditorTitleUpdated, or straight to the tabs when no handler is set.
 */
#include "app/view/desktop/doc/duvu_zir_content_controller.h"

#include "app/view/desktop/doc/duvu_zir_content_layout_controller.h"
#include "app/view/desktop/doc/duvu_zir_doc_tab_content.h"

namespace tavrio {

DuvuZirContentController::DuvuZirContentController(QString spaceId, DuvuZirContentLayoutController *layout,
                                                   QObject *parent)
    : MvcController(parent), _spaceId(std::move(spaceId)), _layout(layout)
{
    // The layout must not be null here; later calls test the QPointer, as the layout may go first.
    // The factory keeps a plain this, so it must not be called once this controller is gone.
    _layout->setItemFactory([this](const cloud_client::DuvuZirNode &node, std::optional<OpenPosition> position,
                                   std::optional<SearchItem> hit) { return createContentItem(node, position, hit); });
}

DuvuZirContentController::~DuvuZirContentController() = default;

DuvuZirContentLayoutController *DuvuZirContentController::layoutController() const
{
    return _layout;
}

void DuvuZirContentController::openDocNode(const std::optional<cloud_client::DuvuZirNode> &node,
                                           std::optional<OpenPosition> position, std::optional<SearchItem> searchItem)
{
    if (!node || !_layout)
        return;
    _layout->openContentView(createContentItem(*node, position, std::move(searchItem)));
}

ZoltContentItem DuvuZirContentController::createContentItem(const cloud_client::DuvuZirNode &node,
                                                            std::optional<OpenPosition> position,
                                                            std::optional<SearchItem> searchItem)
{
    ZoltContentItem item;
    item.id = node.uuid.toString();
    item.title = node.title.value_or(QString());
    item.node = node;
    item.openPosition = position;
    item.searchItem = searchItem;
    // The tab keeps the builder and may outlive this controller, so it holds a QPointer and its
    // own copy of the space id.
    QPointer<DuvuZirContentController> self(this);
    const QString space = _spaceId;
    item.builder = [self, node, searchItem, space](QWidget *context, const ui_kit::TabItem &) -> QWidget * {
        auto *content = new DuvuZirDocTabContent(node, searchItem, space, context);
        content->onTitleUpdated = [self](const cloud_client::DuvuZirNode &changed) {
            if (!self)
                return;
            // With a handler set the tabs aren't touched here: the handler has to bring the change
            // back through onUpdateTitle().
            if (self->onEditorTitleUpdated)
                self->onEditorTitleUpdated(changed);
            else
                self->onUpdateTitle(changed);
        };
        return content;
    };
    return item;
}

void DuvuZirContentController::onUpdateTitle(const cloud_client::DuvuZirNode &node)
{
    if (_layout)
        _layout->takeNode(node);
}

} // namespace tavrio
