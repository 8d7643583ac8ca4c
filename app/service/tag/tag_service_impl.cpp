/*
 * Keeps one space's tags in its local database and passes changes on to the sync side. A call
 * first awaits initTagService, which sets the database path that repository() needs; a write then
 * stores the row and pushes it. Renaming and deleting also change the name in notes, tasks,
 * document repositories and nodes, and hand the changed rows to the services of those kinds. Rows
 * from other devices enter through mergeRows, which stores the winners without calling pushTag.
 */
#include "app/service/tag/tag_service_impl.h"

#include "app/service/content/content_support.h"
#include "app/service/content/merged_rows.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/tag/row_map_json.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/instance_map.h"
#include "local_store/src/services/local_duvu_zir_service.h"
#include "local_store/src/services/local_tag_service.h"
#include "local_store/src/services/local_zolt_note_service.h"
#include "local_store/src/services/local_zolt_task_service.h"

namespace tavrio {

using local_store::LocalTagService;
using local_store::TagOperationResult;
using local_store::TagStatistics;
using local_store::ZoltTag;

namespace {

base::DateTime nowTime()
{
    return base::DateTime::fromMs(base::Clock::current().nowMs());
}

} // namespace

TagServiceImpl::TagServiceImpl(QString spaceId)
    : _spaceId(std::move(spaceId))
{
}

TagServiceImpl::~TagServiceImpl() = default;

TagServiceImpl &TagServiceImpl::getInstance(const QString &spaceId)
{
    // Turned on inside the maker, so a call that finds an existing instance does not start
    // initTagService again.
    bool made = false;
    auto &service = base::InstanceMap<TagServiceImpl>::get(spaceId, [&] {
        made = true;
        return new TagServiceImpl(spaceId);
    });
    // Resolved early so the first caller rarely waits for it.
    if (made)
        content::startDetached(service.initTagService(), QStringLiteral("TagService: 初始化失败: "));
    return service;
}

void TagServiceImpl::resetForTesting()
{
    base::InstanceMap<TagServiceImpl>::reset();
}

// The path is tested twice: without the lock, so that calls after the first return at once, and
// again under it, because another caller may have set the path while this one waited.
QCoro::Task<void> TagServiceImpl::initTagService()
{
    if (!_databasePath.isEmpty())
        co_return;
    auto guard = co_await _initLock.scopedLock();
    if (!_databasePath.isEmpty())
        co_return;
    // The member is assigned only after the lookup has succeeded. If it throws, the path stays
    // empty and the next call tries again.
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    _databasePath = path;
}

// Valid only after initTagService has finished, since the path is empty until then. Every method
// that uses it awaits that first, directly or through its caller.
LocalTagService &TagServiceImpl::repository() const
{
    return LocalTagService::getInstance(_databasePath);
}

// Returns without waiting for the send, so the caller gets its result while the row is still on
// its way. The tag is converted to JSON before the coroutine starts and need not outlive this
// call.
void TagServiceImpl::pushTag(const ZoltTag &tag)
{
    std::vector<base::Json> rows{rowMapToJson(tag.toMap())};
    content::startDetached(sendToZoltbak(std::move(rows), DataChangeType::update),
                           QStringLiteral("TagService: 推送标签失败: "));
}

QCoro::Task<void> TagServiceImpl::sendToZoltbak(std::vector<base::Json> rows, DataChangeType changeType)
{
    Q_UNUSED(changeType);
    if (rows.empty())
        co_return;
    co_await initTagService();
    // Lists that offer tags drop a renamed or deleted one at once.
    DataChangeHub::noteLocalWrite(ZoltbakDataType::tag, DataChangeNotifier::uuidsOf(rows), DataChangeFlag::updated);
    // Comes after the change notice because it moves the rows away, and uuidsOf still has to read
    // them.
    co_await content::pushRowsDetached(_spaceId, ZoltbakDataType::tag, std::move(rows));
}

// Expects a deleted tag and an initialised service. The uuid is not in the patch, so the tag comes
// back as the same row and not as a second one.
QCoro::Task<ZoltTag> TagServiceImpl::revive(ZoltTag tag)
{
    ZoltTag::Patch patch;
    patch.deleted = false;
    // The outer optional is filled with an empty inner one, meaning "set this field to nothing".
    // Assigning nullopt directly would leave the field out of the patch.
    patch.deleteTime.emplace(std::nullopt);
    patch.updateTime.emplace(nowTime());
    ZoltTag living = tag.copyWith(patch);
    ZoltTag saved = co_await repository().saveTag(std::move(living));
    pushTag(saved);
    co_return saved;
}

QCoro::Task<void> TagServiceImpl::ensureTagExists(QString name)
{
    co_await initTagService();
    // A live tag ends the call here, with nothing written and nothing pushed.
    if (co_await repository().getTagByName(name))
        co_return;
    // Names stay unique among deleted rows too: a deleted holder comes back
    // under its uuid instead of a new tag that could never be stored.
    const auto held = co_await repository().getTagByNameIncludingDeleted(name);
    if (held && held->deleted) {
        co_await revive(*held);
        co_return;
    }
    ZoltTag fresh = ZoltTag::withName(name);
    ZoltTag saved = co_await repository().saveTag(std::move(fresh));
    pushTag(saved);
}

QCoro::Task<void> TagServiceImpl::syncTagsFromData(QStringList names)
{
    co_await initTagService();
    // A name without a row is passed over, not created. A name listed twice is revived once,
    // because the second lookup reads the row after the first has been saved.
    for (const QString &name : names) {
        const auto held = co_await repository().getTagByNameIncludingDeleted(name);
        if (held && held->deleted)
            co_await revive(*held);
    }
}

QCoro::Task<ZoltTag> TagServiceImpl::saveTag(ZoltTag tag)
{
    co_await initTagService();
    ZoltTag saved = co_await repository().saveTag(std::move(tag));
    // Pushes the tag the store answered with, not the one passed in, so the other devices get what
    // was stored.
    pushTag(saved);
    co_return saved;
}

QCoro::Task<TagOperationResult> TagServiceImpl::renameTag(QString oldName, QString newName)
{
    co_await initTagService();
    TagOperationResult result = co_await repository().renameTag(oldName, newName);
    // Each of the calls below answers the rows it changed. They are gathered here by kind, so that
    // one step can send them all.
    ChangedRows changed;
    changed.notes = co_await local_store::LocalZoltNoteService::getInstance(_databasePath).renameTagInAllNotes(oldName, newName);
    changed.tasks = co_await local_store::LocalZoltTaskService::getInstance(_databasePath).renameTagInAllTasks(oldName, newName);
    const auto docs = [&]() -> local_store::LocalDuvuZirService & {
        return local_store::LocalDuvuZirService::getInstance(_databasePath);
    };
    changed.docRepositories = co_await docs().renameTagInAllDocRepos(oldName, newName);
    changed.docNodes = co_await docs().renameTagInAllDocNodes(oldName, newName);
    // Counted now, because the rows are moved away on the next step.
    const qsizetype total = changed.total();
    co_await syncUpdatedRecords(std::move(changed));
    base::printLine(QString(QStringLiteral("Tag rename: affected ") + QString::number(total) + QStringLiteral(" records")));
    // Read again under the new name, so the pushed row is the stored one; when no live tag has
    // that name, no tag row is pushed.
    if (const auto renamed = co_await repository().getTagByName(newName))
        pushTag(*renamed);
    co_return result;
}

// Has to run while the tag is still live: the lookup by name supplies the uuid whose relations are
// removed. Without a live tag it answers 0 and leaves the tagged rows alone.
QCoro::Task<int> TagServiceImpl::removeTagFromAssociatedData(QString name)
{
    const auto tag = co_await repository().getTagByName(name);
    if (!tag)
        co_return 0;
    co_await repository().removeAllRelationsByTagUuid(tag->uuid);
    ChangedRows changed;
    changed.notes = co_await local_store::LocalZoltNoteService::getInstance(_databasePath).removeTagFromAllNotes(name);
    changed.tasks = co_await local_store::LocalZoltTaskService::getInstance(_databasePath).removeTagFromAllTasks(name);
    const auto docs = [&]() -> local_store::LocalDuvuZirService & {
        return local_store::LocalDuvuZirService::getInstance(_databasePath);
    };
    changed.docRepositories = co_await docs().removeTagFromAllDocRepos(name);
    changed.docNodes = co_await docs().removeTagFromAllDocNodes(name);
    const qsizetype total = changed.total();
    co_await syncUpdatedRecords(std::move(changed));
    base::printLine(QString(QStringLiteral("Tag deletion: affected ") + QString::number(total) + QStringLiteral(" records")));
    // Counts the changed rows of the four kinds, so 3 notes and 2 tasks give 5. The removed
    // relations are not part of it.
    co_return int(total);
}

QCoro::Task<int> TagServiceImpl::deleteTag(QString name)
{
    co_await initTagService();
    co_await removeTagFromAssociatedData(name);
    // Read before the row is marked deleted, because this lookup finds live tags only. The copy
    // supplies the uuid and name for the push below.
    const auto tag = co_await repository().getTagByName(name);
    const int marked = co_await repository().deleteTag(name);
    // When no row was marked there is no deletion to tell the other devices about. Otherwise the
    // pushed row is the earlier copy with the deletion laid over it, not a fresh read.
    if (marked > 0 && tag) {
        ZoltTag::Patch patch;
        patch.deleted = true;
        patch.deleteTime.emplace(nowTime());
        pushTag(tag->copyWith(patch));
    }
    co_return marked;
}

// Kinds without changed rows are skipped, and the others are sent one after the other: 2 notes and
// 1 document node make two sends, notes first.
QCoro::Task<void> TagServiceImpl::syncUpdatedRecords(ChangedRows rows)
{
    if (!rows.notes.isEmpty()) {
        auto notes = rowMapsToJson(rows.notes);
        co_await NoteServiceImpl::getInstance(_spaceId).sendToZoltbak(std::move(notes), DataChangeType::update);
    }
    if (!rows.tasks.isEmpty()) {
        auto tasks = rowMapsToJson(rows.tasks);
        co_await TaskServiceImpl::getInstance(_spaceId).sendToZoltbak(ZoltbakDataType::task, std::move(tasks),
                                                                      DataChangeType::update);
    }
    if (!rows.docRepositories.isEmpty()) {
        auto repositories = rowMapsToJson(rows.docRepositories);
        co_await DocServiceImpl::getInstance(_spaceId).sendToZoltbak(ZoltbakDataType::docRepository,
                                                                     std::move(repositories));
    }
    if (!rows.docNodes.isEmpty()) {
        auto nodes = rowMapsToJson(rows.docNodes);
        co_await DocServiceImpl::getInstance(_spaceId).sendToZoltbak(ZoltbakDataType::docNode, std::move(nodes));
    }
}

QCoro::Task<QList<ZoltTag>> TagServiceImpl::queryAllTags()
{
    co_await initTagService();
    co_return co_await repository().queryAllTags();
}

QCoro::Task<QList<TagStatistics>> TagServiceImpl::getAllTagStatistics(bool sortByUsage)
{
    co_await initTagService();
    co_return co_await repository().getAllTagStatistics(sortByUsage);
}

QCoro::Task<QStringList> TagServiceImpl::queryNoteTags()
{
    co_await initTagService();
    const auto statistics = co_await repository().getAllTagStatistics(false);
    QStringList names;
    // The contains check keeps a name from being listed twice, at the place where it first
    // appeared.
    for (const TagStatistics &entry : statistics)
        if (entry.noteCount > 0 && !names.contains(entry.name))
            names.append(entry.name);
    // With "work" on 2 notes and "home" on none, the answer is "work" alone. If neither is on a
    // note, the list is still empty here and both are returned.
    if (!names.isEmpty())
        co_return names;
    const auto all = co_await repository().queryAllTags();
    for (const ZoltTag &tag : all)
        names.append(tag.name);
    co_return names;
}

QCoro::Task<void> TagServiceImpl::mergeRows(std::vector<base::Json> rows)
{
    if (rows.empty())
        co_return;
    co_await initTagService();
    // Held from choosing the winners until they are stored. Otherwise a second batch could choose
    // its winners before the first had been written, and an older row could land last.
    auto guard = co_await _mergeLock.scopedLock();
    const auto winners = co_await content::mergeWinners(_spaceId, ZoltbakDataType::tag, std::move(rows));
    QList<ZoltTag> tags;
    tags.reserve(qsizetype(winners.size()));
    // The whole batch is converted before the insert, so a row that jsonToRowMap refuses throws
    // before batchInsertTags is called.
    for (const auto &row : winners)
        tags.append(ZoltTag::fromMap(jsonToRowMap(row)));
    if (!tags.isEmpty())
        co_await repository().batchInsertTags(std::move(tags));
}

} // namespace tavrio
