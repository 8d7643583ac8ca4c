#pragma once

#include "cloud_client/shared/zolt_response.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

namespace local_store {

// The content of document nodes: one row per node, a saved version per overwrite.
class LocalDuvuZirContentService final
{
public:
    using Node = cloud_client::DuvuZirNode;
    using Content = cloud_client::DuvuZirNodeContent;

    static LocalDuvuZirContentService &getInstance(const QString &databasePath);
    static void resetForTesting();

    QCoro::Task<std::optional<Node>> queryNode(QString uuid);
    QCoro::Task<std::optional<Content>> queryNodeContent(QString nodeUuid);
    // Given `written`, puts the content there as written: user id and times set here, and the
    // uuid of the node's stored row, which an overwrite keeps. Given `replaced`, puts there
    // the row an overwrite replaced. A replaced version not yet among the node's saved
    // versions (one received from another device, or the first save) is saved first.
    // A node with a row here gives the content its tags and its links; the content's own
    // tags count only for a node without one.
    QCoro::Task<cloud_client::ZoltResponse> updateDocNodeContent(Content content, Content *written = nullptr,
                                                                 std::optional<Content> *replaced = nullptr);
    // Keeps one content row per node among received rows. Two devices that wrote a node's
    // first content before either heard of the other's gave it two uuids; every device then
    // keeps the lesser uuid, so all pick the same, with the newest version in it, and drops
    // the other row, whose version goes to the node's saved versions. Those nodes are
    // written here, in one transaction; the rows of nodes with one uuid come back unchanged
    // for the caller to write. Given `replacedHere`, puts there the rows stored here whose
    // words a received version replaced that way.
    QCoro::Task<QList<Content>> oneRowPerNode(QList<Content> received, QList<Content> *replacedHere = nullptr);
    // The content rows of these nodes take their node's title, group, repository and tags
    // where they differ (search filters and finds by them), their update times kept; in one
    // transaction. Answers the rows so changed, as stored. `received`: the nodes came from
    // another device, whose own rows carry the change, so nothing is owed to the change log.
    QCoro::Task<QList<Content>> followNodes(QStringList nodeIds, bool received);
    // Puts these versions of nodes' contents among their nodes' saved versions, those not
    // there yet, each under its own update time.
    QCoro::Task<void> keepVersions(QList<Content> versions);
    // A node's saved versions, newest first, each as a content whose uuid is the version's
    // own and whose create time is when it was stored.
    QCoro::Task<QList<Content>> queryVersions(QString nodeUuid);
    QCoro::Task<QList<Content>> searchDocByKeyword(std::optional<QString> groupUuid, std::optional<QString> repoUuid,
                                                   QString keyword, std::optional<int> limit = std::nullopt);

private:
    explicit LocalDuvuZirContentService(QString path);
    // Whether the node's saved versions hold the one stored at `time`.
    QCoro::Task<bool> isSavedVersion(QString nodeId, std::optional<base::DateTime> time);
    static cloud_client::DuvuZirNodeContentRecord versionOf(const Content &content, std::optional<base::DateTime> time);
    QCoro::Task<QList<Content>> search(std::optional<QString> groupUuid, std::optional<QString> repoUuid, QString keyword,
                                       std::optional<int> limit);

    QString _path;
};

} // namespace local_store
