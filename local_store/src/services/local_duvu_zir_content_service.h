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
    QCoro::Task<cloud_client::ZoltResponse> updateDocNodeContent(Content content, Content *written = nullptr,
                                                                 std::optional<Content> *replaced = nullptr);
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
