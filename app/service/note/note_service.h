#pragma once

#include "cloud_client/shared/zolt_response.h"
#include "cloud_client/src/protocol/entity_records.h"
#include "local_store/src/services/note_list_order.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// The one door to the notes of a space: pages, tools and importers call it;
// every local write is pushed to synchronisation and announced.
class NoteService
{
public:
    virtual ~NoteService();

    // The service of the given space, or of the current one.
    static NoteService &forSpace(const std::optional<QString> &spaceId = std::nullopt);

    virtual QCoro::Task<std::optional<cloud_client::ZoltNote>> createNote(cloud_client::ZoltNote note) = 0;
    virtual QCoro::Task<cloud_client::ZoltResponse> updateNote(cloud_client::ZoltNote note) = 0;
    virtual QCoro::Task<void> deleteNote(QStringList uuids) = 0;
    virtual QCoro::Task<std::optional<cloud_client::ZoltNote>> restoreFromRecord(QString recordUuid,
                                                                                QString noteUuid) = 0;
    virtual QCoro::Task<std::optional<cloud_client::ZoltNote>> queryNoteByUuid(QString uuid) = 0;
    virtual QCoro::Task<QList<cloud_client::ZoltNote>> queryNoteByUuids(QStringList uuids) = 0;
    // At most 20 notes, the first by `order`; before pages on the creation time (ms).
    virtual QCoro::Task<QList<cloud_client::ZoltNote>> queryNoteList(
        QString keyword, QStringList tagNames, QString day, std::optional<qint64> before,
        local_store::NoteListOrder order = local_store::NoteListOrder::createdDesc) = 0;
    virtual QCoro::Task<QList<cloud_client::ZoltNoteRecord>> queryNoteRecords(QString noteUuid) = 0;
    virtual QCoro::Task<QStringList> queryNoteTagList() = 0;
    virtual QCoro::Task<cloud_client::ZoltResponse> queryCount() = 0;
    virtual QCoro::Task<cloud_client::ZoltResponse> queryHeartMap() = 0;

    virtual QCoro::Task<std::optional<cloud_client::ZoltNoteShare>> queryShare(QString noteUuid) = 0;
    virtual QCoro::Task<std::optional<cloud_client::ZoltNoteShare>> createShare(cloud_client::ZoltNoteShare share) = 0;
    // The server's answer; without a signed-in client a failure (code 0) that says so.
    virtual QCoro::Task<cloud_client::ZoltResponse> updateShare(cloud_client::ZoltNoteShare share) = 0;
    virtual QCoro::Task<cloud_client::ZoltResponse> deleteShare(QStringList shareUuids) = 0;
    virtual QCoro::Task<std::optional<cloud_client::ZoltNote>> queryShareNote(QString shareUuid, QString password) = 0;
    virtual QCoro::Task<bool> checkPassword(QString shareUuid, QString password) = 0;
    virtual QCoro::Task<bool> isPublic(QString shareUuid) = 0;
    virtual QCoro::Task<QString> getSharePublicUrl() = 0;

protected:
    NoteService() = default;
};

} // namespace tavrio
