#pragma once

#include "base/sql/row_map.h"
#include "cloud_client/shared/zolt_response.h"
#include "cloud_client/src/protocol/entity_records.h"
#include "local_store/src/services/note_list_order.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>

namespace local_store {

// Notes and their saved versions of one space file; tags mirrored after each write.
class LocalZoltNoteService final
{
public:
    static LocalZoltNoteService &getInstance(const QString &databasePath);
    static void resetForTesting();

    QCoro::Task<cloud_client::ZoltNote> createNote(cloud_client::ZoltNote note);
    QCoro::Task<cloud_client::ZoltResponse> updateNote(cloud_client::ZoltNote note);
    QCoro::Task<void> deleteNote(QStringList uuids);
    QCoro::Task<std::optional<cloud_client::ZoltNote>> queryNoteByUuid(QString uuid);
    // The live note's id and times alone: what tells its version apart,
    // without reading its text.
    QCoro::Task<std::optional<cloud_client::ZoltNote>> queryNoteTimes(QString uuid);
    QCoro::Task<QList<cloud_client::ZoltNote>> queryNoteByUuidList(QStringList uuids);
    // Up to 20 notes, the first by `order`; beforeTime pages on createTime (ms).
    QCoro::Task<QList<cloud_client::ZoltNote>> queryNoteList(QString keyword, QStringList tagNames, QString dateText,
                                                             std::optional<qint64> beforeTime = std::nullopt,
                                                             NoteListOrder order = NoteListOrder::createdDesc);
    // The same notes in the list's shape (listingOf): what a card shows, never
    // the whole content, so a list neither reads nor keeps a note's text.
    QCoro::Task<QList<cloud_client::ZoltNote>> queryNoteListing(QString keyword, QStringList tagNames, QString dateText,
                                                                std::optional<qint64> beforeTime = std::nullopt,
                                                                NoteListOrder order = NoteListOrder::createdDesc);
    QCoro::Task<QList<cloud_client::ZoltNote>> queryNoteListingByUuids(QStringList uuids, QString keyword = {});
    // A note cut to the list's shape: a mind map keeps its map up to
    // kListingMapLength characters, a preview longer than that keeps
    // kListingTextLength, and with a keyword the text keeps kListingTextLength
    // characters from kListingLeadIn before its first hit; no other content.
    static cloud_client::ZoltNote listingOf(cloud_client::ZoltNote note, const QString &keyword = {});
    // The same for a note's row as an editor announces it: listingOf of what
    // it returns is listingOf of the whole row, but the texts a card cannot
    // show are never decoded.
    static cloud_client::ZoltNote listingOf(const base::Json &row, const QString &keyword = {});
    static constexpr qsizetype kListingMapLength = 1 << 20;
    static constexpr qsizetype kListingTextLength = 2000;
    static constexpr qsizetype kListingLeadIn = 200;
    QCoro::Task<QStringList> queryNoteTagList();
    QCoro::Task<cloud_client::ZoltResponse> queryHeartMap();
    QCoro::Task<cloud_client::ZoltResponse> queryCount();
    QCoro::Task<QList<cloud_client::ZoltNoteRecord>> queryNoteRecords(QString noteUuid);
    QCoro::Task<std::optional<cloud_client::ZoltNote>> restoreFromRecord(QString recordUuid, QString noteUuid);
    QCoro::Task<void> batchInsertNotes(QList<cloud_client::ZoltNote> notes);
    // Before a download that may fill an empty note table: the search index
    // is dropped while the table is empty and built in one pass by
    // restoreSearchIndex(); searches meanwhile scan the rows. True while held.
    QCoro::Task<bool> holdSearchIndexWhileEmpty();
    // Builds the index again if this service held it; else does nothing.
    QCoro::Task<void> restoreSearchIndex();
    // Keeps versions of notes that a version from another device replaced as
    // history records marked `kConflictMark` (in createBy), so the user can
    // get them back from the note's history. A version already among them
    // (same time and text) is marked, not filed again.
    QCoro::Task<void> keepConflictVersions(QList<cloud_client::ZoltNote> notes);
    static constexpr auto kConflictMark = "sync-conflict";
    // Keeps versions of notes among their history records, each once; the note rows stay as they are.
    QCoro::Task<void> keepVersions(QList<cloud_client::ZoltNote> notes);
    QCoro::Task<QList<base::RowMap>> removeTagFromAllNotes(QString tagName);
    QCoro::Task<QList<base::RowMap>> renameTagInAllNotes(QString oldName, QString newName);

    static cloud_client::ZoltNoteRecord recordOf(const cloud_client::ZoltNote &note);

    const QString &path() const { return _path; }

private:
    explicit LocalZoltNoteService(QString path);
    QCoro::Task<void> insertAll(QList<cloud_client::ZoltNote> notes);
    QCoro::Task<void> keepRecords(QList<cloud_client::ZoltNote> notes, std::optional<QString> mark);
    QCoro::Task<QList<cloud_client::ZoltNote>> queryByUuids(QStringList uuids);
    // `listingKeyword`: the columns name it as ?1.
    QCoro::Task<QList<cloud_client::ZoltNote>> queryNotes(QString columns, std::optional<QString> listingKeyword,
                                                          QString keyword, QStringList tagNames, QString dateText,
                                                          std::optional<qint64> beforeTime, NoteListOrder order);

    qint64 _localUserId = 0;
    QString _path;
    bool _searchIndexHeld = false;
    // Once the table held rows it is not asked again: a table emptied later
    // by hand is no device joining.
    bool _searchIndexKept = false;
};

} // namespace local_store
