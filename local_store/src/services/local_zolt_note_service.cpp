/*
 * Stores notes with their version history and answers the list, search and count queries over
 * them. Local saves, restores and received notes write the note and a version record in one batch;
 * saves and received notes then hand the tag names to LocalTagService, which owns the tag links.
 * List queries share queryNotes, which numbers its SQL placeholders itself so that the column list
 * can also refer to the keyword. The search index can be dropped while there are no notes and
 * built again later, with two flags remembering what was decided. Deletes only mark rows, so
 * ordinary reads filter on deleted = 0.
 */
#include "local_store/src/services/local_zolt_note_service.h"

#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/database/note_search_index.h"
#include "local_store/src/database/sql_batch.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/like_pattern.h"
#include "local_store/src/services/local_tag_service.h"

#include "base/clock.h"

#include <SQLiteCpp/Database.h>

#include <QUuid>

using cloud_client::ZoltNote;
using cloud_client::ZoltNoteRecord;
using cloud_client::ZoltResponse;

namespace local_store {

namespace {
const QString kNote = QStringLiteral("zolt_note");
const QString kRecord = QStringLiteral("zolt_note_record");
const QString kNoteType = QStringLiteral("note");

base::DateTime nowTime()
{
    return base::DateTime::fromMs(base::Clock::current().nowMs());
}

// Placeholders for an IN list: 3 gives "?,?,?" and 0 gives an empty text.
QString marks(qsizetype n)
{
    QStringList out;
    for (qsizetype i = 0; i < n; ++i)
        out << QStringLiteral("?");
    return out.join(QLatin1Char(','));
}

// Wraps a local result in the response type the callers share with the cloud client, always with
// code 200; errors travel as exceptions instead.
ZoltResponse ok(std::optional<base::Json> data = std::nullopt)
{
    ZoltResponse r;
    r.code = 200;
    r.data = std::move(data);
    return r;
}
} // namespace

LocalZoltNoteService::LocalZoltNoteService(QString path) : _path(std::move(path)) {}

LocalZoltNoteService &LocalZoltNoteService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalZoltNoteService>::get(localUserKey(databasePath),
                                                  [&] { return new LocalZoltNoteService(databasePath); });
}

void LocalZoltNoteService::resetForTesting()
{
    InstanceMap<LocalZoltNoteService>::reset();
}

// Makes a version record of the note as it stands. It gets a fresh uuid each time, so filing it
// does not replace an earlier version, and noteId ties it to its note. The deleted mark is copied
// too, which keeps a version of a deleted note out of queryNoteRecords.
ZoltNoteRecord LocalZoltNoteService::recordOf(const ZoltNote &note)
{
    ZoltNoteRecord r;
    r.uuid = cloud_client::UuidValue::generate();
    r.noteId = note.uuid;
    r.userId = note.userId;
    r.title = note.title;
    r.tags = note.tags;
    r.noteType = note.noteType;
    r.noteContent = note.noteContent;
    r.textContent = note.textContent;
    r.images = note.images;
    r.deleted = note.deleted;
    r.deleteBy = note.deleteBy;
    r.deleteTime = note.deleteTime;
    r.createTime = note.createTime;
    r.updateTime = note.updateTime;
    // Fallback author text: a note of user 7 without createBy gives a record created by "7".
    // Without a user id as well, the field stays unset.
    const QString user = note.userId ? QString::number(*note.userId) : QString();
    r.createBy = note.createBy ? note.createBy : (note.userId ? std::optional<QString>(user) : std::nullopt);
    r.updateBy = note.updateBy ? note.updateBy : (note.userId ? std::optional<QString>(user) : std::nullopt);
    return r;
}

QCoro::Task<ZoltNote> LocalZoltNoteService::createNote(ZoltNote note)
{
    const auto now = nowTime();
    note.userId = _localUserId;
    if (!note.createTime)
        note.createTime = now;
    if (!note.updateTime)
        note.updateTime = now;
    // Note and first version go into one batch, so that the history starts with the note itself.
    SqlBatch batch;
    batch.insert(kNote, ModelConverter::noteToMap(note), base::sql::Conflict::Replace);
    batch.insert(kRecord, ModelConverter::noteRecordToMap(recordOf(note)), base::sql::Conflict::Replace);
    co_await commitBatch(_path, std::move(batch));
    const QStringList names = LocalTagService::splitTagsText(note.tags);
    const QString target = note.uuid.toString();
    // A new note without tags has no links to set up, so the tag service is not called.
    if (!names.isEmpty())
        co_await LocalTagService::getInstance(_path).refreshTagsForTarget(names, kNoteType, target);
    co_return note;
}

QCoro::Task<ZoltResponse> LocalZoltNoteService::updateNote(ZoltNote note)
{
    note.userId = _localUserId;
    // A caller that pushes the edit stamps it first, so both copies carry one time.
    if (!note.updateTime)
        note.updateTime = nowTime();
    SqlBatch batch;
    // The full note is written, not just the changed fields, so the caller must pass a complete
    // one.
    batch.update(kNote, ModelConverter::noteToMap(note), QStringLiteral("uuid = ?"), {note.uuid.toString()});
    batch.insert(kRecord, ModelConverter::noteRecordToMap(recordOf(note)), base::sql::Conflict::Replace);
    co_await commitBatch(_path, std::move(batch));
    const QStringList names = LocalTagService::splitTagsText(note.tags);
    const QString target = note.uuid.toString();
    // Called even when there are no names: taking the last tag off a note must also end its links.
    co_await LocalTagService::getInstance(_path).refreshTagsForTarget(names, kNoteType, target);
    co_return ok();
}

QCoro::Task<void> LocalZoltNoteService::deleteNote(QStringList uuids)
{
    const qint64 now = base::Clock::current().nowMs();
    // The values follow the placeholders: the time, the uuids, then the user. Two uuids give four
    // values. An empty list gives IN (), which SQLite accepts and which matches nothing.
    base::sql::Args args{now};
    for (const QString &u : uuids)
        args << u;
    args << _localUserId;
    const QString text = QString(QStringLiteral("UPDATE zolt_note SET deleted = 1, deleteTime = ? WHERE uuid IN (")
                                 + marks(uuids.size()) + QStringLiteral(") AND userId = ?"));
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [text, args](SQLite::Database &raw) { base::sql::execute(raw, text, args); };
    co_await db->run(std::move(job));
    // The note rows remain, only marked, so their tag links have to be ended separately, one note
    // at a time.
    auto &tags = LocalTagService::getInstance(_path);
    for (const QString &u : uuids)
        co_await tags.removeAllTagsByTarget(kNoteType, u);
}

QCoro::Task<std::optional<ZoltNote>> LocalZoltNoteService::queryNoteByUuid(QString uuid)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [uuid](SQLite::Database &raw) -> std::optional<ZoltNote> {
        auto row = base::sql::queryFirst(
            raw, QStringLiteral("SELECT * FROM zolt_note WHERE uuid = ? AND deleted = 0 LIMIT 1"), {uuid});
        if (!row)
            return std::nullopt;
        return ModelConverter::noteFromMap(*row);
    };
    co_return co_await db->run(std::move(job));
}

// Reads only ids, times and the deleted state, sparing the cost of loading the content. Title,
// text and tags are absent from the result, so do not pass it to updateNote.
QCoro::Task<std::optional<ZoltNote>> LocalZoltNoteService::queryNoteTimes(QString uuid)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [uuid](SQLite::Database &raw) -> std::optional<ZoltNote> {
        auto row = base::sql::queryFirst(raw,
                                         QStringLiteral("SELECT id, uuid, userId, deleted, createTime, updateTime, "
                                                        "deleteTime FROM zolt_note WHERE uuid = ? AND deleted = 0 "
                                                        "LIMIT 1"),
                                         {uuid});
        if (!row)
            return std::nullopt;
        return ModelConverter::noteFromMap(*row);
    };
    co_return co_await db->run(std::move(job));
}

// Not a coroutine itself: an empty list gives a finished task without touching the database, and
// otherwise the task of queryByUuids is passed on.
QCoro::Task<QList<ZoltNote>> LocalZoltNoteService::queryNoteByUuidList(QStringList uuids)
{
    if (uuids.isEmpty())
        return readyTask(QList<ZoltNote>{});
    return queryByUuids(std::move(uuids));
}

QCoro::Task<QList<ZoltNote>> LocalZoltNoteService::queryByUuids(QStringList uuids)
{
    base::sql::Args args;
    for (const QString &u : uuids)
        args << u;
    const QString text = QString(QStringLiteral("SELECT * FROM zolt_note WHERE uuid IN (") + marks(uuids.size())
                                 + QStringLiteral(") AND deleted = 0"));
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [text, args](SQLite::Database &raw) {
        return base::sql::queryAs(raw, text, args,
                                  [](const base::RowMap &r) { return ModelConverter::noteFromMap(r); });
    };
    co_return co_await db->run(std::move(job));
}

namespace {

// The clauses use the alias n, so the query must name zolt_note that way. Each carries the page
// limit of 20 with it.
QString orderClause(NoteListOrder order)
{
    switch (order) {
    case NoteListOrder::updatedDesc:
        // The same expression as the index on it, so the list walks the index.
        return QStringLiteral(" ORDER BY COALESCE(n.updateTime, n.createTime) DESC LIMIT 20");
    case NoteListOrder::titleAsc:
        // The expression of the index on it too, so the first page reads 20
        // index entries instead of every note with its content.
        return QStringLiteral(" ORDER BY ") + noteTitleSortSql(QStringLiteral("n.title"))
               + QStringLiteral(" ASC LIMIT 20");
    // Leaves the switch for the return below, which serves as the default order.
    case NoteListOrder::createdDesc: break;
    }
    return QStringLiteral(" ORDER BY n.createTime DESC LIMIT 20");
}

} // namespace

namespace {

// What a list shows of a note, never its whole content: a mind map's map and
// preview only while they are small enough for its card to draw, a bounded
// preview, and in a search a bounded excerpt from the keyword's first hit.
QString listingColumns()
{
    // Any type with "mind" in it counts as a mind map, in either letter case. listingOf applies
    // the same test, and the two must stay alike so that a card looks the same from either source.
    const QString mind = QStringLiteral("lower(COALESCE(n.noteType, '')) LIKE '%mind%'");
    // The limits are joined into the text as plain numbers, which leaves ?1 as the only parameter
    // in the column list.
    const QString mapLength = QString::number(LocalZoltNoteService::kListingMapLength);
    const QString textLength = QString::number(LocalZoltNoteService::kListingTextLength);
    const QString lead = QString::number(LocalZoltNoteService::kListingLeadIn);
    // A CASE without ELSE gives NULL, so long content drops out. The excerpt counts characters
    // from 1: with a lead-in of 40, a hit at character 100 starts it at 60, while a hit at 10, or
    // no hit (instr gives 0), starts it at 1. With an empty keyword no text is returned at all.
    return QStringLiteral("n.id, n.uuid, n.userId, n.title, n.tags, n.noteType, n.top, n.favorite, n.images, "
                          "n.deleted, n.deleteBy, n.deleteTime, n.serverMergeTime, n.createBy, n.createTime, "
                          "n.updateBy, n.updateTime, ")
           + QStringLiteral("CASE WHEN ") + mind + QStringLiteral(" AND length(n.noteContent) <= ") + mapLength
           + QStringLiteral(" THEN n.noteContent END AS noteContent, ")
           + QStringLiteral("CASE WHEN length(n.previewContent) <= ") + mapLength
           + QStringLiteral(" THEN n.previewContent WHEN ") + mind
           + QStringLiteral(" THEN NULL ELSE substr(n.previewContent, 1, ") + textLength
           + QStringLiteral(") END AS previewContent, ")
           + QStringLiteral("CASE WHEN ?1 = '' THEN NULL ELSE substr(n.textContent, max(1, instr(lower(n.textContent), "
                            "lower(?1)) - ")
           + lead + QStringLiteral("), ") + textLength + QStringLiteral(") END AS textContent");
}

} // namespace

// Does for a note in memory what listingColumns does in SQL, so notes from other sources can stand
// beside rows of the local list.
ZoltNote LocalZoltNoteService::listingOf(ZoltNote note, const QString &keyword)
{
    const bool mind = note.noteType.value_or(QString()).toLower().contains(QLatin1String("mind"));
    // Content is kept only for a mind map small enough to draw; other types show their preview
    // instead.
    if (!mind || note.noteContent.value_or(QString()).size() > kListingMapLength)
        note.noteContent.reset();
    // A map cut in the middle could not be drawn, so an overlong one goes entirely, while plain
    // preview text can be shortened.
    if (note.previewContent && note.previewContent->size() > kListingMapLength) {
        if (mind)
            note.previewContent.reset();
        else
            note.previewContent->truncate(kListingTextLength);
    }
    if (keyword.isEmpty() || !note.textContent) {
        note.textContent.reset();
    } else {
        // Positions count from 0 here, unlike in the SQL. With a lead-in of 40, a hit at 99 starts
        // the excerpt at 59; no hit gives -1 and the excerpt starts at 0.
        const qsizetype hit = note.textContent->indexOf(keyword, 0, Qt::CaseInsensitive);
        const qsizetype from = hit < 0 ? 0 : std::max<qsizetype>(0, hit - kListingLeadIn);
        note.textContent = note.textContent->mid(from, kListingTextLength);
    }
    return note;
}

ZoltNote LocalZoltNoteService::listingOf(const base::Json &row, const QString &keyword)
{
    // A text of more UTF-8 bytes than this has more characters than a card draws.
    constexpr std::size_t kDrawnBytes = 3 * std::size_t(kListingMapLength);
    base::Json card = base::Json::object();
    // Copies the row field by field, so that texts the card would drop anyway are never converted
    // to QString.
    for (auto it = row.begin(); it != row.end(); ++it) {
        // UTF-8 needs at most 3 bytes for each UTF-16 unit that QString counts. If the map limit
        // were 1000, a text of 3001 bytes would have at least 1001 units, and listingOf would drop
        // it as content. Shorter texts pass through and are measured exactly there.
        const bool longText = it->is_string() && it->get_ref<const std::string &>().size() > kDrawnBytes;
        if ((it.key() == "noteContent" && longText) || (it.key() == "textContent" && keyword.isEmpty()))
            continue;
        card[it.key()] = *it;
    }
    return listingOf(ZoltNote::fromJson(card), keyword);
}

QCoro::Task<QList<ZoltNote>> LocalZoltNoteService::queryNoteList(QString keyword, QStringList tagNames,
                                                                 QString dateText, std::optional<qint64> beforeTime,
                                                                 NoteListOrder listOrder)
{
    // Whole rows and no listing keyword, so the filters' own parameters start at ?1.
    return queryNotes(QStringLiteral("n.*"), {}, std::move(keyword), std::move(tagNames), std::move(dateText),
                      beforeTime, listOrder);
}

QCoro::Task<QList<ZoltNote>> LocalZoltNoteService::queryNoteListing(QString keyword, QStringList tagNames,
                                                                    QString dateText, std::optional<qint64> beforeTime,
                                                                    NoteListOrder listOrder)
{
    // The keyword goes in twice: first for the excerpt in the columns, then as the search filter.
    // Even an empty one is bound as ?1, because the columns refer to it.
    return queryNotes(listingColumns(), keyword, keyword, std::move(tagNames), std::move(dateText), beforeTime,
                      listOrder);
}

QCoro::Task<QList<ZoltNote>> LocalZoltNoteService::queryNoteListingByUuids(QStringList uuids, QString keyword)
{
    if (uuids.isEmpty())
        co_return QList<ZoltNote>{};
    base::sql::Args args{keyword};
    for (const QString &u : uuids)
        args << u;
    // ?1 is the keyword; the ids follow it.
    QStringList idMarks;
    for (qsizetype i = 0; i < uuids.size(); ++i)
        idMarks << QStringLiteral("?") + QString::number(i + 2);
    // There is no ORDER BY, so do not expect the rows in the order of the uuids; deleted and
    // unknown ones are simply missing.
    const QString text = QStringLiteral("SELECT ") + listingColumns()
                         + QStringLiteral(" FROM zolt_note n WHERE n.uuid IN (") + idMarks.join(u',')
                         + QStringLiteral(") AND n.deleted = 0");
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [text, args](SQLite::Database &raw) {
        return base::sql::queryAs(raw, text, args,
                                  [](const base::RowMap &r) { return ModelConverter::noteFromMap(r); });
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<QList<ZoltNote>> LocalZoltNoteService::queryNotes(QString columns, std::optional<QString> listingKeyword,
                                                              QString keyword, QStringList tagNames, QString dateText,
                                                              std::optional<qint64> beforeTime, NoteListOrder listOrder)
{
    QString text;
    base::sql::Args args;
    // The listing's columns name the keyword as ?1: it goes first, and every
    // later argument is numbered after it.
    qsizetype next = 1;
    // Each mark() must be matched by one value added to args, in the same order. A listing for
    // "plan" with the tag "work" binds plan as ?1 and work as ?2, the title and body patterns as
    // ?3 and ?4, and keeps ?5 for the index phrase.
    const auto mark = [&next]() -> QString { return QStringLiteral("?") + QString::number(next++); };
    if (listingKeyword) {
        args << *listingKeyword;
        ++next;
    }
    const QString select = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM zolt_note n");
    if (!tagNames.isEmpty()) {
        // A note with several of the tags is one hit: IN, not a join that repeats it.
        QStringList names;
        for (const QString &n : tagNames) {
            names << mark();
            args << n;
        }
        text = select
               + QStringLiteral(" WHERE n.uuid IN (SELECT r.targetId FROM zolt_tag_relation r "
                                "INNER JOIN zolt_tag t ON r.tagUuid = t.uuid WHERE r.targetType = 'note' AND "
                                "r.deleted = 0 AND t.deleted = 0 AND t.name IN (")
               + names.join(u',') + QStringLiteral(")) AND n.deleted = 0");
    } else {
        text = select + QStringLiteral(" WHERE n.deleted = 0");
    }
    if (!keyword.isEmpty()) {
        // Both numbers are taken before the two values are added, which keeps numbers and values
        // in step.
        const QString title = mark();
        const QString body = mark();
        text += QStringLiteral(" AND (n.title LIKE ") + title + QStringLiteral(" ESCAPE '\\' OR n.textContent LIKE ")
                + body + QStringLiteral(" ESCAPE '\\')");
        const QString pattern = likePattern(keyword);
        args << pattern << pattern;
    }
    if (!dateText.isEmpty()) {
        // createTime is in milliseconds and date() wants seconds. The result is a UTC day such as
        // 2024-03-01, so dateText must have that form and name a UTC day.
        text += QStringLiteral(" AND date(n.createTime/1000, 'unixepoch') = ") + mark();
        args << dateText;
    }
    if (beforeTime) {
        // Strictly earlier, so the row that gave the time is not repeated on the next page.
        text += QStringLiteral(" AND n.createTime < ") + mark();
        args << *beforeTime;
    }
    // Reserved after the other parameters. When the index is not used, neither this number nor a
    // value for it enters the query.
    const QString match = mark();
    const QString order = orderClause(listOrder);
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [text, args, order, keyword, match](SQLite::Database &raw) {
        // The captured text and values are constant inside the closure, so copies are extended
        // instead.
        QString sql = text;
        base::sql::Args values = args;
        // This can only be decided inside the job, where the connection is at hand. The LIKE
        // filter stays in the query either way: the index narrows the candidates, and without it
        // the search still works, only by reading more rows.
        if (NoteSearchIndex::covers(raw, keyword)) {
            sql += QStringLiteral(" AND n.id IN (SELECT rowid FROM zolt_note_fts WHERE zolt_note_fts MATCH ") + match
                   + u')';
            values << NoteSearchIndex::matchPhrase(keyword);
        }
        // The order clause is added last because the index condition above still belongs to WHERE.
        return base::sql::queryAs(
            raw, sql + order, values, [](const base::RowMap &r) { return ModelConverter::noteFromMap(r); }, 20);
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<QStringList> LocalZoltNoteService::queryNoteTagList()
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [](SQLite::Database &raw) {
        QStringList out;
        // Names come from the live links, not from the notes' tag texts, so a tag that no note
        // uses is not listed. DISTINCT folds a tag linked to several notes into one name.
        for (const base::RowMap &r : base::sql::query(
                 raw, QStringLiteral(
                          "SELECT DISTINCT t.name FROM zolt_tag t INNER JOIN zolt_tag_relation r ON t.uuid = r.tagUuid "
                          "WHERE r.targetType = 'note' AND r.deleted = 0 AND t.deleted = 0 ORDER BY t.name ASC")))
            out << r.requireText(QStringLiteral("name"));
        return out;
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<ZoltResponse> LocalZoltNoteService::queryHeartMap()
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [](SQLite::Database &raw) {
        base::Json list = base::Json::array();
        // strftime gives seconds and createTime holds milliseconds, hence the factor of 1000. Days
        // are UTC days, and a day without notes has no entry, so the reader must fill the gaps.
        for (const base::RowMap &r :
             base::sql::query(raw, QStringLiteral("SELECT date(createTime/1000, 'unixepoch') as date, COUNT(*) as "
                                                  "count FROM zolt_note WHERE deleted = 0 "
                                                  "AND createTime >= (strftime('%s', 'now', '-365 days') * 1000) "
                                                  "GROUP BY date(createTime/1000, 'unixepoch') ORDER BY date"))) {
            base::Json item = base::Json::object();
            const auto date = r.optText(QStringLiteral("date"));
            item["date"] = date ? base::Json(base::toStd(*date)) : base::Json();
            item["count"] = r.optInt(QStringLiteral("count")).value_or(0);
            list.push_back(item);
        }
        return list;
    };
    base::Json list = co_await db->run(std::move(job));
    base::Json data = base::Json::object();
    data["list"] = std::move(list);
    co_return ok(std::move(data));
}

QCoro::Task<ZoltResponse> LocalZoltNoteService::queryCount()
{
    // The week is the last seven days up to this moment, not a calendar week: 604800 seconds, or
    // 604800000 milliseconds.
    const qint64 weekStart = base::Clock::current().nowMs() - qint64(604800) * 1000;
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [weekStart](SQLite::Database &raw) {
        auto count = [&](const QString &text, const base::sql::Args &args) -> qint64 {
            auto row = base::sql::queryFirst(raw, text, args);
            return row ? row->optInt(QStringLiteral("c")).value_or(0) : 0;
        };
        // Both counts are taken in one job; the first becomes allTotal and the second weekTotal.
        return std::make_pair(
            count(QStringLiteral("SELECT COUNT(*) AS c FROM zolt_note WHERE deleted = 0"), {}),
            count(QStringLiteral("SELECT COUNT(*) AS c FROM zolt_note WHERE deleted = 0 AND createTime >= ?"),
                  {weekStart}));
    };
    const auto counts = co_await db->run(std::move(job));
    base::Json data = base::Json::object();
    data["allTotal"] = counts.first;
    data["weekTotal"] = counts.second;
    co_return ok(std::move(data));
}

QCoro::Task<QList<ZoltNoteRecord>> LocalZoltNoteService::queryNoteRecords(QString noteUuid)
{
    const qint64 user = _localUserId;
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [noteUuid, user](SQLite::Database &raw) {
        return base::sql::queryAs(
            raw,
            QStringLiteral("SELECT * FROM zolt_note_record WHERE noteId = ? AND userId = ? AND deleted = 0 "
                           "ORDER BY updateTime DESC"),
            {noteUuid, user}, [](const base::RowMap &r) { return ModelConverter::noteRecordFromMap(r); });
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<std::optional<ZoltNote>> LocalZoltNoteService::restoreFromRecord(QString recordUuid, QString noteUuid)
{
    const qint64 user = _localUserId;
    const auto now = nowTime();
    auto db = co_await LocalDatabase::getInstance(_path);
    // Read and write in one job, so the note cannot change between them.
    auto job = [recordUuid, noteUuid, user, now](SQLite::Database &raw) -> std::optional<ZoltNote> {
        // A missing version or a missing note ends the job with nullopt before anything is
        // written.
        auto recordRow = base::sql::queryFirst(
            raw, QStringLiteral("SELECT * FROM zolt_note_record WHERE uuid = ? AND userId = ? AND deleted = 0 LIMIT 1"),
            {recordUuid, user});
        if (!recordRow)
            return std::nullopt;
        auto noteRow = base::sql::queryFirst(
            raw, QStringLiteral("SELECT * FROM zolt_note WHERE uuid = ? AND userId = ? LIMIT 1"), {noteUuid, user});
        if (!noteRow)
            return std::nullopt;
        const ZoltNoteRecord record = ModelConverter::noteRecordFromMap(*recordRow);
        ZoltNote note = ModelConverter::noteFromMap(*noteRow);
        // Only the fields set here come from the version. Others, such as createTime, keep the
        // note's present values.
        note.title = record.title;
        note.tags = record.tags;
        note.noteContent = record.noteContent;
        note.textContent = record.textContent;
        note.images = record.images;
        // A version's content reads right only under its own type (a note may have
        // changed between rich text and mind map); older records without one keep the note's.
        if (record.noteType && !record.noteType->isEmpty())
            note.noteType = record.noteType;
        // Restoring is an edit made now, so it gets a new time and ranks as newer than the
        // versions before it.
        note.updateTime = now;
        SqlBatch batch;
        batch.update(kNote, ModelConverter::noteToMap(note), QStringLiteral("uuid = ? AND userId = ?"),
                     {noteUuid, user});
        // The restored state is filed as a further version, so the history only grows and the
        // state before the restore can still be reached if it was filed.
        batch.insert(kRecord, ModelConverter::noteRecordToMap(recordOf(note)), base::sql::Conflict::Replace);
        // Committed directly on this connection, because the code already runs inside the database
        // job and cannot await commitBatch from here.
        batch.commit(raw);
        return note;
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<void> LocalZoltNoteService::batchInsertNotes(QList<ZoltNote> notes)
{
    if (notes.isEmpty())
        return doneTask();
    return insertAll(std::move(notes));
}

QCoro::Task<void> LocalZoltNoteService::insertAll(QList<ZoltNote> notes)
{
    SqlBatch batch;
    batch.markReceived();
    for (ZoltNote &note : notes) {
        note.userId = _localUserId;
        // A stored note that is newer than the received one stays in place, so do not assume
        // afterwards that the row equals what came in.
        batch.insertUnlessNewer(kNote, ModelConverter::noteToMap(note));
    }
    // Every received note is filed as a version, including one that lost to a newer stored note;
    // its text can then still be found in the history.
    for (const ZoltNote &note : notes)
        batch.insert(kRecord, ModelConverter::noteRecordToMap(recordOf(note)), base::sql::Conflict::Replace);
    co_await commitBatch(_path, std::move(batch));
    QStringList uuids;
    for (const ZoltNote &note : notes)
        uuids << note.uuid.toString();
    // The stored text decides the links: a note kept because it is newer here
    // keeps its own tags, and a tag taken off on the other device goes here too.
    const qint64 user = _localUserId;
    // Read after the commit, so that the query sees which notes were really kept.
    auto db = co_await LocalDatabase::getInstance(_path);
    auto read = [uuids, user](SQLite::Database &raw) {
        QList<QPair<QString, QString>> stored;
        // Bounds the values per query: 1000 uuids are read as 400, 400 and 200. Each query binds
        // two more, the user in front and the target type at the end.
        constexpr qsizetype kChunk = 400;
        for (qsizetype at = 0; at < uuids.size(); at += kChunk) {
            const QStringList part = uuids.mid(at, kChunk);
            base::sql::Args args{user};
            for (const QString &uuid : part)
                args << uuid;
            // A note without tags and without links has nothing to change.
            const auto rows = base::sql::query(
                raw,
                QStringLiteral("SELECT n.uuid, n.tags, n.deleted FROM zolt_note n WHERE n.userId = ? AND n.uuid IN (")
                    + QStringList(part.size(), QStringLiteral("?")).join(u',')
                    + QStringLiteral(") AND (COALESCE(n.tags, '') != '' OR EXISTS (SELECT 1 FROM zolt_tag_relation r "
                                     "WHERE r.targetId = n.uuid AND r.targetType = ? AND r.deleted = 0))"),
                args << kNoteType);
            // A note deleted elsewhere loses its links, as a delete here does.
            for (const base::RowMap &row : rows)
                stored.append({row.requireText(QStringLiteral("uuid")),
                               row.optInt(QStringLiteral("deleted")).value_or(0) == 0
                                   ? row.optText(QStringLiteral("tags")).value_or(QString())
                                   : QString()});
        }
        return stored;
    };
    const auto stored = co_await db->run(std::move(read));
    auto &tags = LocalTagService::getInstance(_path);
    // An empty text gives an empty list of names, which clears the links. A note stored with the
    // tags "a,b" but marked deleted arrives here with an empty text and so loses both.
    for (const auto &[target, text] : stored)
        co_await tags.refreshTagsForTarget(LocalTagService::splitTagsText(text), kNoteType, target);
}

QCoro::Task<bool> LocalZoltNoteService::holdSearchIndexWhileEmpty()
{
    // Once either flag is set the answer is known and the database is not asked again.
    if (_searchIndexHeld || _searchIndexKept)
        co_return bool(_searchIndexHeld);
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [](SQLite::Database &raw) { return NoteSearchIndex::dropWhileEmpty(raw); };
    // The held flag is read again after the wait, because another call may have set it in the
    // meantime; that result then stands and the index is not noted as kept.
    if (co_await db->run(std::move(job)))
        _searchIndexHeld = true;
    else if (!_searchIndexHeld)
        _searchIndexKept = true;
    co_return bool(_searchIndexHeld);
}

QCoro::Task<void> LocalZoltNoteService::restoreSearchIndex()
{
    if (!_searchIndexHeld)
        co_return;
    // Cleared before the first wait, so a second call that arrives meanwhile returns at once and
    // does not build the index again. The kept flag is not set, so a later hold asks the database
    // afresh.
    _searchIndexHeld = false;
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [](SQLite::Database &raw) {
        NoteSearchIndex::install(raw);
        // The index is built in one transaction, so the log grew by all of
        // it; the file would keep that size until the app closed.
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    };
    co_await db->run(std::move(job));
}

QCoro::Task<void> LocalZoltNoteService::keepConflictVersions(QList<ZoltNote> notes)
{
    // The mark is stored as the record's createBy, which tells conflict versions from ordinary
    // ones.
    return keepRecords(std::move(notes), QString::fromLatin1(kConflictMark));
}

QCoro::Task<void> LocalZoltNoteService::keepVersions(QList<ZoltNote> notes)
{
    return keepRecords(std::move(notes), std::nullopt);
}

QCoro::Task<void> LocalZoltNoteService::keepRecords(QList<ZoltNote> notes, std::optional<QString> mark)
{
    if (notes.isEmpty())
        co_return;
    QList<base::RowMap> records;
    // Records are built before the job starts, so the closure carries finished rows and needs
    // nothing from this object.
    for (ZoltNote &note : notes) {
        note.userId = _localUserId;
        ZoltNoteRecord record = recordOf(note);
        // Replaces the author that recordOf filled in; without a mark that author stays.
        if (mark)
            record.createBy = mark;
        records << ModelConverter::noteRecordToMap(record);
    }
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [records, mark](SQLite::Database &raw) {
        // The version is among the history already when its own save or its
        // arrival filed it: a second row would list it twice. The kept one
        // takes the mark instead.
        static const QStringList kSame = {QStringLiteral("noteId"),      QStringLiteral("updateTime"),
                                          QStringLiteral("noteType"),    QStringLiteral("title"),
                                          QStringLiteral("tags"),        QStringLiteral("noteContent"),
                                          QStringLiteral("textContent"), QStringLiteral("images")};
        // IS is used because "=" is never true for NULL in SQL: two versions that both lack
        // images, for example, must still count as the same.
        QStringList terms;
        for (const QString &column : kSame)
            terms << column + QStringLiteral(" IS ?");
        const QString find = QStringLiteral("SELECT id FROM zolt_note_record WHERE userId = ? AND deleted = 0 AND ")
                             + terms.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1");
        SqlBatch batch;
        for (const base::RowMap &record : records) {
            // The user comes first and the compared columns follow in the order of kSame, matching
            // the placeholders in `find`: nine values in all.
            base::sql::Args args{record.value(QStringLiteral("userId"))};
            for (const QString &column : kSame)
                args << record.value(column);
            const auto filed = base::sql::queryFirst(raw, find, args);
            // A version not yet filed is inserted. One already filed gets the mark if there is
            // one, and is otherwise left as it is.
            if (!filed)
                batch.insert(kRecord, record, base::sql::Conflict::Replace);
            else if (mark)
                batch.execute(QStringLiteral("UPDATE zolt_note_record SET createBy = ? WHERE id = ?"),
                              {*mark, filed->value(QStringLiteral("id"))});
        }
        // Nothing is queued when every version was filed already and no mark was given, so there
        // is nothing to commit.
        if (batch.size() > 0)
            batch.commit(raw);
    };
    co_await db->run(std::move(job));
}

QCoro::Task<QList<base::RowMap>> LocalZoltNoteService::removeTagFromAllNotes(QString tagName)
{
    // The flag true asks for removal, so no new name is passed. The tag service edits the tag
    // texts and gives back the rows.
    return LocalTagService::getInstance(_path).batchUpdateEntityTags(kNote, true, std::move(tagName));
}

QCoro::Task<QList<base::RowMap>> LocalZoltNoteService::renameTagInAllNotes(QString oldName, QString newName)
{
    // With the flag false the old name is exchanged for the new one in the notes' tag texts; the
    // tag's own row is a matter for renameTag.
    return LocalTagService::getInstance(_path).batchUpdateEntityTags(kNote, false, std::move(oldName),
                                                                     std::move(newName));
}

} // namespace local_store
