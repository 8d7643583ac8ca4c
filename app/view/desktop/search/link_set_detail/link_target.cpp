/*
 * Turns a search hit into the type and id that a link stores. The kind is found by trying the
 * known result classes in turn; a hit of another kind keeps its title and description but has
 * neither type nor target id.
 */
#include "app/view/desktop/search/link_set_detail/link_target.h"

#include "app/service/search/doc_search_result.h"
#include "app/service/search/note_search_result.h"
#include "app/service/search/task_node_search_result.h"
#include "app/service/search/task_search_result.h"

namespace tavrio {

LinkTarget LinkTarget::fromSearchResult(const global_search::SearchResult &hit)
{
    LinkTarget target;
    target.title = hit.name;
    target.description = hit.description;
    if (auto *note = dynamic_cast<const global_search::NoteSearchResult *>(&hit)) {
        target.type = QStringLiteral("note");
        target.targetUuid = note->source.uuid.toString();
    } else if (auto *doc = dynamic_cast<const global_search::DocSearchResult *>(&hit)) {
        target.type = QStringLiteral("doc");
        target.targetUuid = doc->source.docNodeId;
    } else if (auto *task = dynamic_cast<const global_search::TaskSearchResult *>(&hit)) {
        // The task comes as a map of variants. A missing or non-string uuid leaves targetUuid
        // unset, where a plain toString would turn a number such as 42 into the id "42".
        const QVariant uuid = task->source.value(QStringLiteral("uuid"));
        target.type = QStringLiteral("task");
        if (uuid.typeId() == QMetaType::QString)
            target.targetUuid = uuid.toString();
    } else if (auto *item = dynamic_cast<const global_search::TaskNodeSearchResult *>(&hit)) {
        target.type = QStringLiteral("task");
        target.targetUuid = item->source.taskId;
    }
    return target;
}

} // namespace tavrio
