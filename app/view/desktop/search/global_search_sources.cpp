/*
 * Binds the search's content queries to one space. The factory fills a table of callables, each of
 * which looks up its service for the captured space when it is called and hands back that
 * service's task for the caller to await. Nothing is queried while the table is being built.
 */
#include "app/view/desktop/search/global_search_sources.h"

#include "app/service/doc/doc_service.h"
#include "app/service/note/note_service.h"
#include "app/service/sync/zolt_sync_utils.h"
#include "app/service/task/task_service.h"

namespace tavrio {

GlobalSearchSources GlobalSearchSources::forSpace(const QString &spaceId)
{
    GlobalSearchSources sources;
    // The id is captured by value because these callables outlive forSpace() and its reference
    // parameter.
    sources.notes = [spaceId](QString keyword, QStringList tags, QString day) {
        return NoteService::forSpace(spaceId).queryNoteList(std::move(keyword), std::move(tags), std::move(day),
                                                            std::nullopt);
    };
    sources.docs = [spaceId](QString keyword, QStringList tags, QString day) {
        return DocService::forSpace(spaceId).queryDocList(std::move(keyword), std::move(tags), std::move(day),
                                                          std::nullopt);
    };
    sources.tasks = [spaceId](QString keyword, QStringList tags, QString day) {
        return TaskService::forSpace(spaceId).queryTaskList(std::move(keyword), std::move(tags), std::move(day));
    };
    sources.taskNodes = [spaceId](QString keyword, QString day) {
        return TaskService::forSpace(spaceId).queryTaskNodeList(std::move(keyword), std::move(day));
    };
    // Takes no space id, unlike the queries above.
    sources.syncAll = [] { return ZoltSyncUtils::syncFull(); };
    return sources;
}

} // namespace tavrio
