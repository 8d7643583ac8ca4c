/*
 * Keeps the document node of a link card and answers the card's questions about it. Tag picks run
 * from the popup controller into docContent and then to a view update, with no service call;
 * opening the original looks the node up first to learn its group.
 */
#include "app/view/desktop/search/link_card/zolt_link_doc_card_controller.h"

#include "app/service/doc/doc_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/search/link_card/link_content_kind.h"

#include <QPointer>

namespace tavrio {

ZoltLinkDocCardController::ZoltLinkDocCardController(cloud_client::DuvuZirNodeContent content, QObject *parent)
    : ui_kit::MvcContextController(parent), docContent(std::move(content))
{
}

bool ZoltLinkDocCardController::isRichText() const
{
    return link_content_kind::isRichText(docContent.docNodeType);
}

bool ZoltLinkDocCardController::isMindMap() const
{
    return link_content_kind::isMindMap(docContent.docNodeType);
}

TagPopupController &ZoltLinkDocCardController::tagPopupController()
{
    // Made on first use and kept as a child, so the picks outlast the card's frame rebuilds; the
    // tags seed it just this once.
    if (!_tagPopup) {
        _tagPopup = new TagPopupController(TagPopupController::kNoteType, {}, this);
        _tagPopup->setSelectTags(docContent.tags.value_or(QString()));
    }
    return *_tagPopup;
}

void ZoltLinkDocCardController::updateTags()
{
    // Picks "a" and "b" become "a,b"; with no picks the field holds an empty string rather than no
    // value.
    docContent.tags = tagPopupController().selectTags.join(QLatin1Char(','));
    updateView();
}

QCoro::Task<void> ZoltLinkDocCardController::openOriginalDoc(QObject *context)
{
    const QString nodeId = docContent.docNodeId.value_or(QString());
    // The context widget may be destroyed while the query is awaited, so it is checked again
    // before navigating.
    QPointer<QObject> guard(context);
    const auto node = co_await DocService::forSpace().queryNode(nodeId);
    if (!node || !guard)
        co_return;
    co_await NavigationHelper::navigateToDocGroup(guard, node->docGroupId.value_or(QString()), nodeId);
}

} // namespace tavrio
