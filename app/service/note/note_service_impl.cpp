/*
 * Reads and writes the notes of one space in its local database, whose path each operation
 * resolves anew. A local write is stored first; its rows are then pushed to synchronisation
 * without waiting and announced as an update, and a created or edited note also has its tags
 * ensured and scanned. Rows arriving from synchronisation come in through mergeRows, which merges
 * them, writes the winners to the table and reports deletions to the edit service. Share
 * operations need the signed-in client and answer with nothing, false, a failure or the configured
 * address when there is none.
 */
#include "app/service/note/note_service_impl.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/content/merged_rows.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/instance_map.h"
#include "cloud_client/src/client.h"
#include "cloud_client/src/user_service.h"
#include "local_store/src/services/local_tag_scan_service.h"
#include "local_store/src/services/local_zolt_note_service.h"

#include <memory>

namespace tavrio {

using cloud_client::ZoltNote;
using cloud_client::ZoltNoteShare;
using cloud_client::ZoltResponse;
using local_store::LocalZoltNoteService;

namespace {

// For log lines: ids a and b give "[a, b]", no ids give "[]".
QString idListText(const QStringList &ids)
{
    return QString(u'[' + ids.join(QStringLiteral(", ")) + u']');
}

// Callers keep the returned pointer in a local, which holds the client alive until their awaited
// request is done.
std::shared_ptr<cloud_client::Client> currentClient()
{
    return cloud_client::UserServiceImpl::instance().getCurrentClient();
}

// Without a client nothing was stored: a failure, so no caller reports success.
ZoltResponse notSignedIn()
{
    ZoltResponse answer;
    answer.message = NoteServiceImpl::kNotSignedInMessage;
    return answer;
}

// The row time the merge reads, from the note's times alone: its whole row
// would be one more copy of a long note's text.
qint64 rowTimeOf(const ZoltNote &note)
{
    ZoltNote times;
    times.createTime = note.createTime;
    times.updateTime = note.updateTime;
    times.deleteTime = note.deleteTime;
    return ZoltbakRowMergeHelper::rowTime(times.toJson());
}

} // namespace

NoteServiceImpl::NoteServiceImpl(QString spaceId) : _spaceId(std::move(spaceId)) {}

NoteServiceImpl::~NoteServiceImpl() = default;

NoteServiceImpl &NoteServiceImpl::getInstance(const QString &spaceId)
{
    return base::InstanceMap<NoteServiceImpl>::get(spaceId, [&] { return new NoteServiceImpl(spaceId); });
}

void NoteServiceImpl::resetForTesting()
{
    base::InstanceMap<NoteServiceImpl>::reset();
}

// The push is handed off rather than awaited, so what a caller returns says nothing about whether
// the push succeeded.
void NoteServiceImpl::startPush(std::vector<base::Json> rows, DataChangeType changeType)
{
    content::startDetached(sendToZoltbak(std::move(rows), changeType), QStringLiteral("NoteService: 推送笔记失败: "));
}

// Must run after the note is stored, since the scan at the end is given only its id and the
// database path. `replacedRowTime` is the row time of the version an edit took the place of; it is
// left out for a new note.
QCoro::Task<void> NoteServiceImpl::afterWrite(ZoltNote note, DataChangeType changeType, QString databasePath,
                                              std::optional<qint64> replacedRowTime)
{
    // The rows are built twice because the pushed set may be marked with the replaced version and
    // is then moved away; the announced set carries the note alone.
    std::vector<base::Json> pushed = content::rowsOf(note);
    if (replacedRowTime)
        ZoltbakRowMergeHelper::nameReplacedVersion(pushed.front(), *replacedRowTime);
    startPush(std::move(pushed), changeType);
    onUpdateRows(content::rowsOf(note));
    // A note without tags is finished here: there is no tag to ensure and no scan is started.
    if (!note.tags || note.tags->isEmpty())
        co_return;
    auto &tags = TagServiceImpl::getInstance(_spaceId);
    for (const QString &name : content::readTagNames(note.tags))
        co_await tags.ensureTagExists(name);
    const QStringList ids{note.uuid.toString()};
    co_await local_store::LocalTagScanService::getInstance(databasePath).scanNotesByIds(ids);
}

QCoro::Task<std::optional<ZoltNote>> NoteServiceImpl::createNote(ZoltNote note)
{
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    // The argument is moved into the store, so from here on only the returned note counts. Pushing
    // that one also carries along whatever the store filled in.
    ZoltNote stored = co_await LocalZoltNoteService::getInstance(path).createNote(std::move(note));
    co_await afterWrite(stored, DataChangeType::create, path);
    co_return stored;
}

QCoro::Task<ZoltResponse> NoteServiceImpl::updateNote(ZoltNote note)
{
    // Not a coroutine itself: it hands back the inner task, whose frame owns the moved note.
    return updateNote(std::move(note), nullptr);
}

// `written`, when given, receives the note as stamped here, before the push and the tag work. It
// must stay valid until the task has finished, because it is filled after several waits.
QCoro::Task<ZoltResponse> NoteServiceImpl::updateNote(ZoltNote note, ZoltNote *written)
{
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    // The version this edit replaced: the one the caller read (its update time), never
    // later than the one stored here, which is all this device has seen.
    std::optional<qint64> replaced;
    // Has to happen before the new time is set below, which would overwrite the time the caller
    // read. With row times 100 for the caller's copy and 160 for the stored one, 100 is named;
    // with 200 against 160 it is 160. If the note has no update time or is not stored here, no
    // replaced version is named.
    if (note.updateTime) {
        if (const auto before = co_await LocalZoltNoteService::getInstance(path).queryNoteTimes(note.uuid.toString()))
            replaced = std::min(rowTimeOf(note), rowTimeOf(*before));
    }
    // Stamped here and kept by the repository, so the stored and the pushed copies carry one time.
    note.userId = 0;
    note.updateTime = base::DateTime::fromMs(base::Clock::current().nowMs());
    ZoltResponse response = co_await LocalZoltNoteService::getInstance(path).updateNote(note);
    // Copied out before the note is moved into afterWrite.
    if (written)
        *written = note;
    // Whatever the response code says, the note travels.
    co_await afterWrite(std::move(note), DataChangeType::update, path, replaced);
    co_return response;
}

// Works from copies: each note is read, marked deleted in memory and kept for the push, and then
// the whole list is deleted in the database. Ids with no stored note are left out of the push but
// still go to the delete call and to the edit service.
QCoro::Task<void> NoteServiceImpl::deleteNote(QStringList uuids)
{
    base::printLine(QString(QStringLiteral("NoteService: 开始删除笔记 - ") + idListText(uuids)
                            + QStringLiteral(", isOfflineMode: true")));
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    // Looks the repository up at each use, so no reference to it is held across the waits in
    // between.
    const auto repository = [&]() -> LocalZoltNoteService & { return LocalZoltNoteService::getInstance(path); };
    // One time and one user are taken for the whole call, so all notes deleted together carry the
    // same stamp.
    const auto now = base::DateTime::now();
    const auto user = content::signedInUserId();
    QList<ZoltNote> deleted;
    std::vector<qint64> replaced;
    for (const QString &uuid : uuids) {
        auto note = co_await repository().queryNoteByUuid(uuid);
        if (!note)
            continue;
        // Taken before the deletion stamp, so that it describes the version being replaced and not
        // the deletion itself. Both lists grow in the same pass and stay in step: for ids a, b, c
        // with b unknown, `deleted` is [a, c] and `replaced` holds their two times.
        replaced.push_back(rowTimeOf(*note));
        content::stampDeleted(*note, now, user);
        deleted.append(*note);
    }
    co_await repository().deleteNote(uuids);
    if (!deleted.isEmpty()) {
        // A deletion travels and is announced as an update of rows marked deleted.
        std::vector<base::Json> pushed = content::rowsOf(deleted);
        // Pairs rows and times by index, which relies on rowsOf giving one row for each note in
        // the same order.
        for (std::size_t i = 0; i < pushed.size(); ++i)
            ZoltbakRowMergeHelper::nameReplacedVersion(pushed[i], replaced[i]);
        startPush(std::move(pushed), DataChangeType::update);
        onUpdateRows(content::rowsOf(deleted));
    }
    base::printLine(QString(QStringLiteral("NoteService: 发布编辑服务删除事件 - ") + idListText(uuids)));
    // Comes last, when the notes are already deleted in the database, so an editor that reacts
    // finds the deletion done.
    auto &edits = EditServiceImpl::getInstance(_spaceId);
    for (const QString &uuid : uuids)
        co_await edits.notifyNoteDeleted(uuid);
}

QCoro::Task<std::optional<ZoltNote>> NoteServiceImpl::restoreFromRecord(QString recordUuid, QString noteUuid)
{
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    auto restored = co_await LocalZoltNoteService::getInstance(path).restoreFromRecord(recordUuid, noteUuid);
    // If nothing was restored, nothing is pushed or announced, and the caller gets the empty
    // result.
    if (restored) {
        startPush(content::rowsOf(*restored), DataChangeType::update);
        onUpdateRows(content::rowsOf(*restored));
    }
    co_return restored;
}

QCoro::Task<std::optional<ZoltNote>> NoteServiceImpl::queryNoteByUuid(QString uuid)
{
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    co_return co_await LocalZoltNoteService::getInstance(path).queryNoteByUuid(uuid);
}

QCoro::Task<std::optional<ZoltNote>> NoteServiceImpl::queryNoteTimes(QString uuid)
{
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    co_return co_await LocalZoltNoteService::getInstance(path).queryNoteTimes(uuid);
}

QCoro::Task<QList<ZoltNote>> NoteServiceImpl::queryNoteByUuids(QStringList uuids)
{
    // An empty list is answered at once, without resolving the path or querying the database.
    if (uuids.isEmpty())
        co_return QList<ZoltNote>{};
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    co_return co_await LocalZoltNoteService::getInstance(path).queryNoteByUuidList(uuids);
}

QCoro::Task<QList<ZoltNote>> NoteServiceImpl::queryNoteList(QString keyword, QStringList tagNames, QString day,
                                                            std::optional<qint64> before,
                                                            local_store::NoteListOrder order)
{
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    co_return co_await LocalZoltNoteService::getInstance(path).queryNoteList(keyword, tagNames, day, before, order);
}

QCoro::Task<QList<ZoltNote>> NoteServiceImpl::queryNoteListing(QString keyword, QStringList tagNames, QString day,
                                                               std::optional<qint64> before,
                                                               local_store::NoteListOrder order)
{
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    co_return co_await LocalZoltNoteService::getInstance(path).queryNoteListing(keyword, tagNames, day, before, order);
}

QCoro::Task<QList<ZoltNote>> NoteServiceImpl::queryNoteListingByUuids(QStringList uuids, QString keyword)
{
    // No ids means no notes here, whatever the keyword, so the database is not asked.
    if (uuids.isEmpty())
        co_return QList<ZoltNote>{};
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    co_return co_await LocalZoltNoteService::getInstance(path).queryNoteListingByUuids(uuids, keyword);
}

QCoro::Task<QList<cloud_client::ZoltNoteRecord>> NoteServiceImpl::queryNoteRecords(QString noteUuid)
{
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    co_return co_await LocalZoltNoteService::getInstance(path).queryNoteRecords(noteUuid);
}

QCoro::Task<QStringList> NoteServiceImpl::queryNoteTagList()
{
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    co_return co_await LocalZoltNoteService::getInstance(path).queryNoteTagList();
}

QCoro::Task<ZoltResponse> NoteServiceImpl::queryCount()
{
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    co_return co_await LocalZoltNoteService::getInstance(path).queryCount();
}

QCoro::Task<ZoltResponse> NoteServiceImpl::queryHeartMap()
{
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    co_return co_await LocalZoltNoteService::getInstance(path).queryHeartMap();
}

// A batch passes two stages, each under its own lock: the merge into the store, then the write to
// the note table. While batch 1 writes the table, batch 2 may already merge, but it waits for the
// table lock before its own winners are read. The guards are scoped, so an early return or an
// exception releases whatever is still held.
QCoro::Task<void> NoteServiceImpl::mergeRows(std::vector<base::Json> rows)
{
    if (rows.empty())
        co_return;
    auto guard = co_await _mergeLock.scopedLock();
    auto outcome = co_await content::mergeIntoStore(_spaceId, ZoltbakDataType::note, std::move(rows));
    // The table step is taken before the merge step is let go, so batches
    // reach the table in the order they merged; the next batch merges into
    // the store meanwhile.
    auto tableGuard = co_await _tableLock.scopedLock();
    guard.unlock();
    const auto winners = co_await content::winnersOf(_spaceId, ZoltbakDataType::note, std::move(outcome));
    // Only rows that won the merge go on; if none did, the table is left alone and no editor is
    // told.
    auto notes = content::recordsOf<ZoltNote>(winners);
    if (notes.isEmpty())
        co_return;
    // Collected now because `notes` is moved into the batch insert further down.
    QStringList deletedIds;
    for (const ZoltNote &note : notes)
        if (note.deleted)
            deletedIds << note.uuid.toString();
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    // Only notes live here until now are announced: a first sync brings every
    // deletion ever made, and none of those can be open.
    QList<ZoltNote> goneHere;
    // Bounds how many ids one query gets: 1200 deletions are looked up as 500, 500 and 200, since
    // mid() stops at the end of the list. The lookups have to precede the insert, which overwrites
    // the rows that show which notes were still live.
    constexpr qsizetype kLookupChunk = 500;
    for (qsizetype at = 0; at < deletedIds.size(); at += kLookupChunk)
        goneHere += co_await LocalZoltNoteService::getInstance(path).queryNoteByUuidList(
            deletedIds.mid(at, kLookupChunk));
    co_await LocalZoltNoteService::getInstance(path).batchInsertNotes(std::move(notes));
    // Released before the notices, so the next batch need not wait for the edit service. An insert
    // that throws skips the notices altogether.
    tableGuard.unlock();
    // Said to come from another device: an open editor keeps what is typed in it.
    auto &edits = EditServiceImpl::getInstance(_spaceId);
    for (const ZoltNote &note : goneHere)
        co_await edits.notifyNoteDeleted(note.uuid.toString(), base::Json{{kReceivedDeletionKey, true}});
}

QCoro::Task<void> NoteServiceImpl::sendToZoltbak(std::vector<base::Json> rows, DataChangeType changeType)
{
    co_await content::pushRowsDetached(_spaceId, ZoltbakDataType::note, std::move(rows), changeType);
}

void NoteServiceImpl::onUpdateRows(std::vector<base::Json> rows)
{
    // Announces on this device only through the shared content channel; the push to
    // synchronisation is the separate step in sendToZoltbak.
    content::announceUpdate(ZoltbakDataType::note, std::move(rows));
}

QCoro::Task<std::optional<ZoltNoteShare>> NoteServiceImpl::queryShare(QString noteUuid)
{
    // Shares are asked of the server through the client, not of the local database, so without a
    // client there is nothing to look up.
    const auto client = currentClient();
    if (!client)
        co_return std::nullopt;
    co_return co_await client->zoltNoteShare.queryShare(noteUuid);
}

QCoro::Task<std::optional<ZoltNoteShare>> NoteServiceImpl::createShare(ZoltNoteShare share)
{
    const auto client = currentClient();
    if (!client)
        co_return std::nullopt;
    co_return co_await client->zoltNoteShare.createShare(share);
}

QCoro::Task<ZoltResponse> NoteServiceImpl::updateShare(ZoltNoteShare share)
{
    const auto client = currentClient();
    // Answers with an explicit failure, so that the caller can show its message instead of taking
    // the change as made.
    if (!client)
        co_return notSignedIn();
    co_return co_await client->zoltNoteShare.updateShare(share);
}

QCoro::Task<ZoltResponse> NoteServiceImpl::deleteShare(QStringList shareUuids)
{
    const auto client = currentClient();
    if (!client)
        co_return notSignedIn();
    co_return co_await client->zoltNoteShare.deleteShare(shareUuids);
}

QCoro::Task<std::optional<ZoltNote>> NoteServiceImpl::queryShareNote(QString shareUuid, QString password)
{
    const auto client = currentClient();
    if (!client)
        co_return std::nullopt;
    // The note comes from the server and is returned as received; it is not written to the local
    // database.
    co_return co_await client->zoltNoteShare.queryShareNote(shareUuid, password);
}

QCoro::Task<bool> NoteServiceImpl::checkPassword(QString shareUuid, QString password)
{
    const auto client = currentClient();
    if (!client)
        co_return false;
    const auto answer = co_await client->zoltNoteShare.checkPassword(shareUuid, password);
    // An absent answer counts as false, so the password passes only when the server says yes.
    co_return answer.value_or(false);
}

QCoro::Task<bool> NoteServiceImpl::isPublic(QString shareUuid)
{
    const auto client = currentClient();
    if (!client)
        co_return false;
    const auto answer = co_await client->zoltNoteShare.isPublic(shareUuid);
    // A share whose state could not be learned is reported as not public.
    co_return answer.value_or(false);
}

QCoro::Task<QString> NoteServiceImpl::getSharePublicUrl()
{
    const auto client = currentClient();
    if (!client)
        co_return defaultShareUrl();
    const auto address = co_await client->zoltNoteShare.getSharePublicUrl();
    // An empty address is treated like a missing one, so the caller gets the fallback and not an
    // empty link base.
    if (address && !address->isEmpty())
        co_return *address;
    co_return defaultShareUrl();
}

QString NoteServiceImpl::defaultShareUrl() const
{
    // The constant serves twice: as the default handed to the read and as the result when the read
    // yields no value.
    return ConfigServiceImpl::instance()
        .readConfig<QString>(kShareBaseUrlKey, kDefaultShareBaseUrl)
        .value_or(kDefaultShareBaseUrl);
}

} // namespace tavrio
