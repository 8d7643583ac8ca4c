#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"
#include "cloud_client/shared/zolt_response.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace tavrio {

// The document tree of one space: repositories, their groups, the nodes in
// each group and one content per node. Every write is handed to the space's
// backup bridge and announced as an update on the change bus.
class DocService
{
public:
    using Repo = cloud_client::DuvuZirRepository;
    using Group = cloud_client::DuvuZirGroup;
    using Node = cloud_client::DuvuZirNode;
    using Content = cloud_client::DuvuZirNodeContent;
    using Response = cloud_client::ZoltResponse;

    // The service of the given space, or of the current one.
    static DocService &forSpace(const std::optional<QString> &spaceId = std::nullopt);

    virtual ~DocService();

    // Repositories
    virtual QCoro::Task<Response> queryDocRepositoryList(std::optional<qint64> beforeTime, int limit,
                                                         std::optional<QStringList> tagNames = std::nullopt) = 0;
    virtual QCoro::Task<std::optional<Repo>> queryDocRepo(QString uuid) = 0;
    virtual QCoro::Task<QStringList> queryDocRepoTagList() = 0;
    virtual QCoro::Task<Response> createDocRepository(Repo repo) = 0;
    virtual QCoro::Task<Response> updateDocRepository(Repo repo) = 0;
    virtual QCoro::Task<Response> deleteDocRepository(Repo repo) = 0;

    // Groups
    virtual QCoro::Task<Response> queryDocGroupList(std::optional<QString> repoUuid, std::optional<int> limit) = 0;
    virtual QCoro::Task<std::optional<Group>> queryDocGroup(QString uuid) = 0;
    virtual QCoro::Task<void> createDocGroup(Group group) = 0;
    virtual QCoro::Task<void> updateDocGroup(Group group) = 0;
    virtual QCoro::Task<void> updateDocGroupList(QList<Group> groups) = 0;
    virtual QCoro::Task<void> deleteDocGroup(Group group) = 0;

    // Nodes and contents
    virtual QCoro::Task<QList<Node>> queryDocNodeList(std::optional<QString> groupUuid) = 0;
    virtual QCoro::Task<std::optional<Node>> queryNode(QString uuid) = 0;
    virtual QCoro::Task<void> createDocNode(Node node) = 0;
    virtual QCoro::Task<void> updateDocNode(Node node) = 0;
    virtual QCoro::Task<void> updateDocNodeList(QList<Node> nodes) = 0;
    virtual QCoro::Task<Response> deleteDocNode(Node node) = 0;
    virtual QCoro::Task<Response> deleteDocNodeList(QList<Node> nodes) = 0;
    virtual QCoro::Task<std::optional<Content>> queryNodeContent(QString nodeUuid) = 0;
    virtual QCoro::Task<Response> updateDocNodeContent(Content content) = 0;
    // New nodes and their contents written together, one commit for the
    // batch; the base writes them one by one.
    virtual QCoro::Task<void> createDocNodesWithContents(QList<Node> nodes, QList<Content> contents);
    virtual QCoro::Task<QList<Content>> queryDocList(QString keyword, QStringList tagNames, QString dayText,
                                                     std::optional<qint64> beforeTime = std::nullopt) = 0;
    virtual QCoro::Task<QList<Content>> searchDocByKeyword(std::optional<QString> repoUuid, QString keyword,
                                                           std::optional<QString> docGroupId = std::nullopt,
                                                           std::optional<int> limitCount = std::nullopt) = 0;

    // Statistics and tree state
    virtual QCoro::Task<Response> queryCount() = 0;
    virtual QCoro::Task<Response> queryHeartMap() = 0;
    // The pages' own text (expanded nodes of a group's tree), kept unchanged; "" when none.
    virtual QCoro::Task<QString> readDocTreeExpandStatus(QString groupUuid) = 0;
    virtual QCoro::Task<void> writeDocTreeExpandStatus(QString groupUuid, QString status) = 0;

    // Synchronisation
    virtual QCoro::Task<void> mergeRows(ZoltbakDataType type, std::vector<base::Json> rows) = 0;
    virtual QCoro::Task<void> sendToZoltbak(ZoltbakDataType type, std::vector<base::Json> rows) = 0;
    virtual void onUpdateRows(ZoltbakDataType type, std::vector<base::Json> rows) = 0;
};

} // namespace tavrio
