#pragma once

#include "app/service/note/note_service.h"
#include "app/service/sync/data_change_notifier.h"
#include "base/async_mutex.h"
#include "base/json_util.h"

#include <vector>

namespace tavrio {

class NoteServiceImpl final : public NoteService
{
public:
    // The setting that holds the public page of shared notes, and its default.
    static inline const QString kShareBaseUrlKey = QStringLiteral("tavrio.note.shareBaseUrl");
    static inline const QString kDefaultShareBaseUrl = QStringLiteral("https://share.tavrio.app");

    static NoteServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();

    ~NoteServiceImpl() override;

    const QString &spaceId() const { return _spaceId; }

    QCoro::Task<std::optional<cloud_client::ZoltNote>> createNote(cloud_client::ZoltNote note) override;
    QCoro::Task<cloud_client::ZoltResponse> updateNote(cloud_client::ZoltNote note) override;
    // As above; `written` receives the note as stored and pushed, whose update time names
    // the version this save made.
    QCoro::Task<cloud_client::ZoltResponse> updateNote(cloud_client::ZoltNote note, cloud_client::ZoltNote *written);
    QCoro::Task<void> deleteNote(QStringList uuids) override;
    QCoro::Task<std::optional<cloud_client::ZoltNote>> restoreFromRecord(QString recordUuid, QString noteUuid) override;
    QCoro::Task<std::optional<cloud_client::ZoltNote>> queryNoteByUuid(QString uuid) override;
    // The live note's id and times, none of its texts: whether it is there and
    // which version it is, without reading a long note whole.
    QCoro::Task<std::optional<cloud_client::ZoltNote>> queryNoteTimes(QString uuid);
    QCoro::Task<QList<cloud_client::ZoltNote>> queryNoteByUuids(QStringList uuids) override;
    QCoro::Task<QList<cloud_client::ZoltNote>> queryNoteList(
        QString keyword, QStringList tagNames, QString day, std::optional<qint64> before,
        local_store::NoteListOrder order = local_store::NoteListOrder::createdDesc) override;
    // The notes of queryNoteList / queryNoteByUuids in the list's shape: what
    // a card shows, never the whole content (LocalZoltNoteService::listingOf).
    QCoro::Task<QList<cloud_client::ZoltNote>> queryNoteListing(QString keyword, QStringList tagNames, QString day,
                                                                std::optional<qint64> before,
                                                                local_store::NoteListOrder order);
    QCoro::Task<QList<cloud_client::ZoltNote>> queryNoteListingByUuids(QStringList uuids, QString keyword);
    QCoro::Task<QList<cloud_client::ZoltNoteRecord>> queryNoteRecords(QString noteUuid) override;
    QCoro::Task<QStringList> queryNoteTagList() override;
    QCoro::Task<cloud_client::ZoltResponse> queryCount() override;
    QCoro::Task<cloud_client::ZoltResponse> queryHeartMap() override;

    QCoro::Task<std::optional<cloud_client::ZoltNoteShare>> queryShare(QString noteUuid) override;
    QCoro::Task<std::optional<cloud_client::ZoltNoteShare>> createShare(cloud_client::ZoltNoteShare share) override;
    QCoro::Task<cloud_client::ZoltResponse> updateShare(cloud_client::ZoltNoteShare share) override;
    QCoro::Task<cloud_client::ZoltResponse> deleteShare(QStringList shareUuids) override;
    // The message of the answer given when nobody is signed in.
    static inline const QString kNotSignedInMessage = QStringLiteral("未登录云端账号");
    QCoro::Task<std::optional<cloud_client::ZoltNote>> queryShareNote(QString shareUuid, QString password) override;
    QCoro::Task<bool> checkPassword(QString shareUuid, QString password) override;
    QCoro::Task<bool> isPublic(QString shareUuid) override;
    QCoro::Task<QString> getSharePublicUrl() override;

    // Receive side: rows from other devices or imports; stored, neither pushed nor announced.
    // A note live here until a received row deleted it is announced as deleted with true
    // under `kReceivedDeletionKey` in the event's extra map.
    QCoro::Task<void> mergeRows(std::vector<base::Json> rows);
    static constexpr char kReceivedDeletionKey[] = "receivedFromSync";
    // Hands rows to the backup bridge without waiting, then publishes the change.
    QCoro::Task<void> sendToZoltbak(std::vector<base::Json> rows, DataChangeType changeType);
    // Starts an update event for the rows, not awaited.
    void onUpdateRows(std::vector<base::Json> rows);

    base::AsyncMutex &mergeLockForTesting() { return _mergeLock; }

private:
    explicit NoteServiceImpl(QString spaceId);

    // Push (started), update event (started), then the awaited tag step.
    // replacedRowTime: the row time of the version the write replaced, named in the pushed row.
    QCoro::Task<void> afterWrite(cloud_client::ZoltNote note, DataChangeType changeType, QString databasePath,
                                 std::optional<qint64> replacedRowTime = std::nullopt);
    void startPush(std::vector<base::Json> rows, DataChangeType changeType);
    QString defaultShareUrl() const;

    QString _spaceId;
    // A merge holds the first while it merges into the merge store, the
    // second while it writes its winners to the table.
    base::AsyncMutex _mergeLock;
    base::AsyncMutex _tableLock;
};

} // namespace tavrio
