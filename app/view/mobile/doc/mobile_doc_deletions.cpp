/*
 * Maps a deletion event to document ids, and prunes the shared route history around the move away
 * from a page whose repository is gone.
 */
#include "app/view/mobile/doc/mobile_doc_deletions.h"

#include "app/service/edit/edit_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"

namespace tavrio::mobile_doc_deletions {

QStringList deletedDocIds(const EditEvent &event)
{
    switch (event.type) {
    case EditEventType::docDeleted: return {event.id};
    case EditEventType::docGroupDeleted:
    case EditEventType::docRepoDeleted: return EditServiceImpl::deletedNodeIdsOf(event);
    default: return {};
    }
}

void leaveToRepositoryList(QObject *context, const QString &repoId, const QStringList &groupIds)
{
    auto &history = GlobalRouteHistoryService::instance();
    const QString repoPage = QStringLiteral("/mobile/doc/repo/") + repoId;
    const auto belongs = [&](const PageItem &item) {
        // The slash keeps ids apart: for repository 12 a key ending in /repo/12/search matches,
        // one ending in /repo/123 does not.
        if (item.key == repoPage || item.key.startsWith(repoPage + u'/'))
            return true;
        for (const QString &group : groupIds)
            if (item.key == QStringLiteral("/mobile/doc/group/") + group)
                return true;
        // A page under another route still belongs when its params carry this repository id;
        // without params it does not match.
        return item.params && item.params->value(QStringLiteral("docRepoId")).toString() == repoId;
    };
    // Taken before any navigation, because current() is read again afterwards to see whether the
    // page changed.
    const std::optional<PageItem> leaving = history.current();
    // Behind this page may lie more pages of the same repository: back lands before them.
    const QList<PageItem> behind = history.backList();
    // Walks a copy, so removals do not disturb the loop. Entries with the leaving page's own key
    // are left alone until the move is done.
    for (const PageItem &item : behind)
        if (belongs(item) && (!leaving || item.key != leaving->key))
            history.remove(item);
    if (history.canBack())
        history.goBack(context);
    else
        history.push(context, NavigationHelper::createPageItem(QStringLiteral("/mobile/doc")));
    // Forward must not lead into the deleted repository either.
    if (leaving && history.current() && history.current()->key != leaving->key)
        history.remove(*leaving);
}

} // namespace tavrio::mobile_doc_deletions
