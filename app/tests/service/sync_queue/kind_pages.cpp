/*
 * Builds a table that pairs each listed kind of synced data with two functions: one reads back,
 * through the services, the text a page would show for a record, the other changes that record
 * through the same services. Both take the space to work in and the uuids of the records made
 * beforehand, so nothing here is bound to one home and the same entry can be run against several.
 * The readers return one plain string, which lets a caller compare homes, or before and after an
 * edit, without knowing the kind. Records must exist before an edit runs, and child kinds are
 * often looked up through their parent's uuid.
 */
#include "app/tests/service/sync_queue/kind_pages.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "base/testing/wait.h"

namespace tavrio::test {

namespace {

using base::test::wait;
using T = ZoltbakDataType;

// The row of `uuid` in a list, as `show` reads it; empty when the list lacks it.
template <typename List, typename Show>
QString shownIn(const List &list, const QString &uuid, Show show)
{
    // Rows are matched on the text form of their uuid, so a row type needs a uuid with toString().
    // The list is often a temporary of the caller; that is fine because the text is returned by
    // value before the list goes away.
    for (const auto &row : list)
        if (row.uuid.toString() == uuid)
            return show(row);
    // A missing row and a row whose shown text is empty both read as an empty string here. Readers
    // that join two fields with '|' still tell them apart, as a present row gives at least "|".
    return {};
}

// The title of `uuid` in a list answer (its records under data["data"]).
QString titleIn(const cloud_client::ZoltResponse &response, const QString &uuid)
{
    // The lookup by key below needs an object, so an answer with no data, or with data of another
    // shape, is caught first and reads like a list without the record.
    if (!response.data || !response.data->is_object())
        return {};
    // An object without a "data" member falls back to an empty array: the loop runs zero times and
    // the result is empty.
    for (const auto &row : response.data->value("data", base::Json::array()))
        if (base::stringMember(row, "uuid") == uuid)
            return base::stringMember(row, "title").value_or(QString());
    return {};
}

// An unset field and an empty one become the same text, so a difference between these two does not
// show up in a comparison.
QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

DocServiceImpl &docs(const QString &space)
{
    return DocServiceImpl::getInstance(space);
}
TaskServiceImpl &tasks(const QString &space)
{
    return TaskServiceImpl::getInstance(space);
}

// What the note list and the note page show, and its edit there.
KindPage notePage()
{
    return {T::note,
            [](const QString &space, const Made &made) -> QString {
                const auto note = wait(NoteServiceImpl::getInstance(space).queryNoteByUuid(made[T::note]));
                // Joining both fields makes a change to either one visible: after the edit below
                // this reads "改过的笔记|" followed by the new content. No note at all gives an empty
                // string, without the '|'.
                return note ? text(note->title) + u'|' + text(note->noteContent) : QString();
            },
            [](const QString &space, const Made &made) {
        // The stored note is loaded, two fields are replaced and the whole record is handed back,
        // so the other fields go back as they were read. The result is dereferenced directly,
        // which makes an existing note a precondition; the other edits that start with a
        // dereferenced query share it.
        auto note = *wait(NoteServiceImpl::getInstance(space).queryNoteByUuid(made[T::note]));
        // The new text is fixed, so a second run of the edit shows nothing new. A caller looking
        // for a change must start from other text.
        note.title = QStringLiteral("改过的笔记");
        note.noteContent = QStringLiteral(R"([{"type":"text","level":0,"text":"改过"}])");
        wait(NoteServiceImpl::getInstance(space).updateNote(note));
            }};
}

// The document page: its repository list, its tree and the open document.
KindPage repositoryPage()
{
    return {T::docRepository,
            [](const QString &space, const Made &made) -> QString {
                // The title is taken from the list answer and not from a query by uuid, so a
                // repository that the list leaves out reads as empty even if its record exists.
                return titleIn(wait(docs(space).queryDocRepositoryList(std::nullopt, 100)), made[T::docRepository]);
            },
            [](const QString &space, const Made &made) {
        auto repo = *wait(docs(space).queryDocRepo(made[T::docRepository]));
        repo.title = QStringLiteral("改过的仓库");
        wait(docs(space).updateDocRepository(repo));
            }};
}

KindPage groupPage()
{
    return {T::docGroup,
            [](const QString &space, const Made &made) -> QString {
                // Groups are listed under their repository, so the made uuids must hold the
                // repository as well as the group.
                return titleIn(wait(docs(space).queryDocGroupList(made[T::docRepository], std::nullopt)),
                               made[T::docGroup]);
            },
            [](const QString &space, const Made &made) {
        auto group = *wait(docs(space).queryDocGroup(made[T::docGroup]));
        group.title = QStringLiteral("改过的分组");
        wait(docs(space).updateDocGroup(group));
            }};
}

KindPage docNodePage()
{
    return {T::docNode,
            [](const QString &space, const Made &made) -> QString {
                return shownIn(wait(docs(space).queryDocNodeList(made[T::docGroup])), made[T::docNode],
                               [](const DocService::Node &n) -> QString { return text(n.title); });
            },
            [](const QString &space, const Made &made) {
        auto node = *wait(docs(space).queryNode(made[T::docNode]));
        node.title = QStringLiteral("改过的文档");
        wait(docs(space).updateDocNode(node));
            }};
}

KindPage docContentPage()
{
    return {T::docNodeContent,
            [](const QString &space, const Made &made) -> QString {
                // The content is found by the uuid of its document node, here and in the edit; the
                // uuid made for the content kind itself is not used.
                const auto content = wait(docs(space).queryNodeContent(made[T::docNode]));
                return content ? text(content->docNodeContent) : QString();
            },
            [](const QString &space, const Made &made) {
        auto content = *wait(docs(space).queryNodeContent(made[T::docNode]));
        content.docNodeContent = QStringLiteral(R"([{"type":"text","level":0,"text":"改过的正文"}])");
        wait(docs(space).updateDocNodeContent(content));
            }};
}

// The task page and the panes of its item.
KindPage taskPage()
{
    return {T::task,
            [](const QString &space, const Made &made) -> QString {
                const auto task = wait(tasks(space).queryTask(made[T::task]));
                return task ? text(task->name) : QString();
            },
            [](const QString &space, const Made &made) {
        auto task = *wait(tasks(space).queryTask(made[T::task]));
        task.name = QStringLiteral("改过的任务");
        wait(tasks(space).updateTask(task));
            }};
}

KindPage itemPage()
{
    return {T::taskNode,
            [](const QString &space, const Made &made) -> QString {
                return shownIn(wait(tasks(space).queryTaskNodeListByTaskId(made[T::task])), made[T::taskNode],
                               [](const TaskService::Node &n) -> QString { return text(n.name); });
            },
            [](const QString &space, const Made &made) {
        // The item is picked out of its task's list, then changed in place in this local copy and
        // saved. If the list lacks the item, nothing is written and no error is raised, unlike the
        // edits that dereference a single query.
        auto items = wait(tasks(space).queryTaskNodeListByTaskId(made[T::task]));
        for (auto &item : items)
            if (item.uuid.toString() == made[T::taskNode]) {
                item.name = QStringLiteral("改过的子项");
                wait(tasks(space).updateTaskNode(item));
            }
            }};
}

KindPage itemNotePage()
{
    return {T::taskNodeNote,
            [](const QString &space, const Made &made) -> QString {
                // Like the document's content, the note is addressed by its owner: the item's
                // uuid, not one of its own.
                const auto note = wait(tasks(space).queryTaskNodeNote(made[T::taskNode]));
                return note ? text(note->content) : QString();
            },
            [](const QString &space, const Made &made) {
        // No record is loaded first, because the service takes the item's uuid and the new text
        // directly.
        wait(tasks(space).updateTaskNodeNote(made[T::taskNode], QStringLiteral("改过的子项笔记")));
            }};
}

KindPage itemFilePage()
{
    return {T::taskNodeFile,
            [](const QString &space, const Made &made) -> QString {
                return shownIn(wait(tasks(space).queryTaskFile(made[T::taskNode], false)), made[T::taskNodeFile],
                               [](const TaskService::File &f) -> QString { return text(f.fileName); });
            },
            [](const QString &space, const Made &made) {
        // Each row is copied by the loop, so it can be changed without touching the returned list.
        // The query takes the same arguments as the reader's, so both work on the same selection
        // of files.
        for (auto file : wait(tasks(space).queryTaskFile(made[T::taskNode], false)))
            if (file.uuid.toString() == made[T::taskNodeFile]) {
                file.fileName = QStringLiteral("改过的附件.txt");
                wait(tasks(space).updateTaskFile(file));
            }
            }};
}

KindPage itemIssuePage()
{
    return {T::taskNodeIssue,
            [](const QString &space, const Made &made) -> QString {
                return shownIn(wait(tasks(space).queryTaskIssue(made[T::taskNode])), made[T::taskNodeIssue],
                               [](const TaskService::Issue &i) -> QString { return text(i.title); });
            },
            [](const QString &space, const Made &made) {
        for (auto issue : wait(tasks(space).queryTaskIssue(made[T::taskNode])))
            if (issue.uuid.toString() == made[T::taskNodeIssue]) {
                issue.title = QStringLiteral("改过的问题");
                wait(tasks(space).updateTaskIssue(issue));
            }
            }};
}

KindPage itemLinkPage()
{
    return {T::taskNodeLink,
            [](const QString &space, const Made &made) -> QString {
                // Title and address are both shown, but the edit replaces only the title: "a|b"
                // becomes "改过的链接|b". A change after the '|' therefore did not come from this edit.
                return shownIn(
                    wait(tasks(space).queryTaskLink(made[T::taskNode])), made[T::taskNodeLink],
                    [](const TaskService::Link &l) -> QString { return text(l.title) + u'|' + text(l.link); });
            },
            [](const QString &space, const Made &made) {
        for (auto link : wait(tasks(space).queryTaskLink(made[T::taskNode])))
            if (link.uuid.toString() == made[T::taskNodeLink]) {
                link.title = QStringLiteral("改过的链接");
                wait(tasks(space).updateTaskLink(link));
            }
            }};
}

KindPage itemRecordPage()
{
    return {T::taskNodeRecord,
            [](const QString &space, const Made &made) -> QString {
                // Records are listed by the task's uuid, while the item's files, issues and links
                // are listed by the item's uuid. Passing the item here would ask for the wrong
                // owner.
                return shownIn(wait(tasks(space).queryTaskNodeRecordList(made[T::task])), made[T::taskNodeRecord],
                               [](const TaskService::Record &r) -> QString {
                                   return text(r.eventType) + u'|' + text(r.eventData);
                               });
            },
            [](const QString &space, const Made &made) {
        for (auto record : wait(tasks(space).queryTaskNodeRecordList(made[T::task])))
            if (record.uuid.toString() == made[T::taskNodeRecord]) {
                // Only the data part changes; the event type before the '|' is written back as it
                // was read.
                record.eventData = QStringLiteral("改过的记录");
                wait(tasks(space).updateTaskNodeRecord(record));
            }
            }};
}

// The link sets of the search page; a link has no edit but its delete.
KindPage linkSetPage()
{
    return {T::linkSet,
            [](const QString &space, const Made &made) -> QString {
                return shownIn(wait(ZoltLinkServiceImpl::getInstance(space).queryLinkSetList(QString(), std::nullopt)),
                               made[T::linkSet],
                               [](const cloud_client::ZoltLinkSet &s) -> QString { return text(s.title); });
            },
            [](const QString &space, const Made &made) {
        auto set = *wait(ZoltLinkServiceImpl::getInstance(space).queryLinkSet(made[T::linkSet]));
        set.title = QStringLiteral("改过的链接集");
        wait(ZoltLinkServiceImpl::getInstance(space).updateLinkSet(set));
            }};
}

KindPage linkPage()
{
    return {T::link,
            [](const QString &space, const Made &made) -> QString {
                // The link is looked for among the links of its set, so both uuids are needed.
                return shownIn(wait(ZoltLinkServiceImpl::getInstance(space).queryLinkList(made[T::linkSet], QString())),
                               made[T::link], [](const cloud_client::ZoltLink &l) -> QString { return text(l.title); });
            },
            [](const QString &space, const Made &made) {
        // This edit removes the record instead of changing it. Once the list no longer holds the
        // link, the reader returns an empty string, and that is the change to look for.
        wait(ZoltLinkServiceImpl::getInstance(space).deleteLink(made[T::link]));
            }};
}

// The file management page lists every record, deleted ones marked.
KindPage filePage()
{
    return {T::file,
            [](const QString &space, const Made &made) -> QString {
                // The uuid is compared as it stands, without toString(), so this loop is written
                // out instead of using shownIn. A deleted file still gives text: "a.txt" turns
                // into "a.txt|deleted", which differs from a file with no record, read as empty.
                for (const auto &file : wait(ZoltFileServiceImpl::getInstance(space).queryAllFiles()))
                    if (file.uuid == made[T::file])
                        return text(file.name) + (file.deleted ? QStringLiteral("|deleted") : QString());
                return QString();
            },
            [](const QString &space, const Made &made) {
        auto file = *wait(ZoltFileServiceImpl::getInstance(space).queryFile(made[T::file]));
        file.name = QStringLiteral("改过的文件.txt");
        wait(ZoltFileServiceImpl::getInstance(space).updateFile(file));
            }};
}

// The tag management page.
KindPage tagPage()
{
    return {T::tag,
            [](const QString &space, const Made &made) -> QString {
                // The colour is part of the text because it is the only thing the edit changes;
                // with the name alone, the edit would not show.
                for (const auto &tag : wait(TagServiceImpl::getInstance(space).queryAllTags()))
                    if (tag.uuid == made[T::tag])
                        return tag.name + u'|' + text(tag.color);
                return QString();
            },
            [](const QString &space, const Made &made) {
        for (auto tag : wait(TagServiceImpl::getInstance(space).queryAllTags()))
            if (tag.uuid == made[T::tag]) {
                tag.color = QStringLiteral("#e5484d");
                wait(TagServiceImpl::getInstance(space).saveTag(tag));
            }
            }};
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. A new kind is covered only once its page is added to this list.
const std::vector<KindPage> &kindPages()
{
    // Parents stand before their children, except that the link comes before its set. A caller
    // that runs the edits in this order deletes the link first and renames the set after it.
    static const std::vector<KindPage> pages{notePage(),       repositoryPage(), groupPage(),    docNodePage(),
                                             docContentPage(), taskPage(),       itemPage(),     itemNotePage(),
                                             itemFilePage(),   itemIssuePage(),  itemLinkPage(), itemRecordPage(),
                                             linkPage(),       linkSetPage(),    filePage(),     tagPage()};
    return pages;
}

} // namespace tavrio::test
