/*
 * Leads from a hit, or from the record picked from it, to the page to show. _defaultOpen works on
 * the hit itself through NavigationHelper, while _openResult works on a SearchPickRecord and
 * mostly goes through the web router. pickRecordOf links the two forms, and openDocContent is
 * shared so that documents open alike from both.
 */
#include "app/view/desktop/search/global_search_openers.h"

#include "app/route/app_router.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/search/doc_search_result.h"
#include "app/service/search/note_search_result.h"
#include "app/service/search/task_node_search_result.h"
#include "app/service/search/task_search_result.h"

#include <QWidget>

namespace tavrio {

namespace {

void openDocContent(QWidget *context, const cloud_client::DuvuZirNodeContent &content)
{
    // The group is the page and the node only a place in it, so a content without a group has
    // nowhere to go.
    if (!content.docGroupId || content.docGroupId->isEmpty())
        return;
    NavigationHelper::navigateToDocGroup(context, *content.docGroupId, content.docNodeId);
}

} // namespace

void _defaultOpen(QWidget *context, const global_search::SearchResult &hit)
{
    using namespace global_search;
    if (const auto *note = dynamic_cast<const NoteSearchResult *>(&hit)) {
        NavigationHelper::navigateToNoteDetail(context, note->source.uuid.toString());
    } else if (const auto *doc = dynamic_cast<const DocSearchResult *>(&hit)) {
        openDocContent(context, doc->source);
    } else if (const auto *task = dynamic_cast<const TaskSearchResult *>(&hit)) {
        // A map without a uuid yields an empty string here, and nothing opens.
        const QString uuid = task->source.value(QStringLiteral("uuid")).toString();
        if (!uuid.isEmpty())
            NavigationHelper::navigateToTaskDetail(context, uuid);
    } else if (const auto *item = dynamic_cast<const TaskNodeSearchResult *>(&hit)) {
        // An item has no page of its own: its task opens, with the item's uuid passed on as
        // taskNodeId.
        if (item->source.taskId && !item->source.taskId->isEmpty())
            NavigationHelper::navigateToTaskDetail(context, *item->source.taskId, false,
                                                   QVariantMap{{QStringLiteral("taskNodeId"), item->uuid}});
    }
}

// The empty monostate matches no branch, so a pick without a record does nothing.
void _openResult(QWidget *context, const SearchPickRecord &record)
{
    if (const auto *note = std::get_if<cloud_client::ZoltNote>(&record)) {
        Routes::webRouter().goTo(QStringLiteral("/note/detail/") + note->uuid.toString());
    } else if (const auto *repo = std::get_if<cloud_client::DuvuZirRepository>(&record)) {
        Routes::webRouter().goTo(QStringLiteral("/doc/repo/") + repo->uuid.toString());
    } else if (const auto *map = std::get_if<QVariantMap>(&record)) {
        const QString uuid = map->value(QStringLiteral("uuid")).toString();
        if (!uuid.isEmpty())
            Routes::webRouter().goTo(QStringLiteral("/task/detail/") + uuid);
    } else if (const auto *content = std::get_if<cloud_client::DuvuZirNodeContent>(&record)) {
        openDocContent(context, *content);
    }
}

// The source is copied into the record, which therefore stays valid after the hit is gone. A
// repository is never produced here, and a task item ends as monostate.
SearchPickRecord pickRecordOf(const global_search::SearchResult &hit)
{
    using namespace global_search;
    if (const auto *note = dynamic_cast<const NoteSearchResult *>(&hit))
        return note->source;
    if (const auto *doc = dynamic_cast<const DocSearchResult *>(&hit))
        return doc->source;
    if (const auto *task = dynamic_cast<const TaskSearchResult *>(&hit))
        return task->source;
    return std::monostate{};
}

} // namespace tavrio
