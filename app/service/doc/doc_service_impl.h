#pragma once

#include "app/service/doc/doc_service.h"
#include "base/async_mutex.h"
#include "local_store/src/services/local_duvu_zir_service.h"

#include <QHash>

namespace tavrio {

class DocServiceImpl final : public DocService
{
public:
    static constexpr auto kExpandStatusKeyPrefix = "docGroup.expandStatus.";

    // One instance per space id for the life of the process.
    static DocServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();

    ~DocServiceImpl() override;

    QCoro::Task<Response> queryDocRepositoryList(std::optional<qint64> beforeTime, int limit,
                                                 std::optional<QStringList> tagNames = std::nullopt) override;
    QCoro::Task<std::optional<Repo>> queryDocRepo(QString uuid) override;
    QCoro::Task<QStringList> queryDocRepoTagList() override;
    QCoro::Task<Response> createDocRepository(Repo repo) override;
    QCoro::Task<Response> updateDocRepository(Repo repo) override;
    QCoro::Task<Response> deleteDocRepository(Repo repo) override;

    QCoro::Task<Response> queryDocGroupList(std::optional<QString> repoUuid, std::optional<int> limit) override;
    QCoro::Task<std::optional<Group>> queryDocGroup(QString uuid) override;
    QCoro::Task<void> createDocGroup(Group group) override;
    QCoro::Task<void> updateDocGroup(Group group) override;
    QCoro::Task<void> updateDocGroupList(QList<Group> groups) override;
    QCoro::Task<void> deleteDocGroup(Group group) override;

    QCoro::Task<QList<Node>> queryDocNodeList(std::optional<QString> groupUuid) override;
    // Documents per group: the folders among the nodes are not counted.
    QCoro::Task<QHash<QString, qint64>> queryDocCountsOfGroups(QStringList groupUuids);
    QCoro::Task<local_store::LocalDuvuZirService::CountedNodes> queryDocNodeListCounted(QString groupUuid);
    QCoro::Task<std::optional<Node>> queryNode(QString uuid) override;
    QCoro::Task<void> createDocNode(Node node) override;
    QCoro::Task<void> updateDocNode(Node node) override;
    QCoro::Task<void> updateDocNodeList(QList<Node> nodes) override;
    QCoro::Task<Response> deleteDocNode(Node node) override;
    QCoro::Task<Response> deleteDocNodeList(QList<Node> nodes) override;
    QCoro::Task<std::optional<Content>> queryNodeContent(QString nodeUuid) override;
    QCoro::Task<Response> updateDocNodeContent(Content content) override;
    // As above; `written` receives the content as stored and pushed, `replaced` the
    // stored content it overwrote, if any.
    QCoro::Task<Response> updateDocNodeContent(Content content, Content *written, std::optional<Content> *replaced);
    QCoro::Task<void> createDocNodesWithContents(QList<Node> nodes, QList<Content> contents) override;
    // A node another device deleted, brought back for an editor here that saves it again.
    struct RestoredNode
    {
        Node node;
        // The group it went to when its own was gone too.
        std::optional<Group> movedTo;
    };
    // Live again in its group, at the group's root when its parent is gone; its group gone,
    // at the root of its repository's first group. None when it has no row here, or no
    // live group of its repository is left.
    QCoro::Task<std::optional<RestoredNode>> restoreDocNode(QString uuid);
    // Puts the content among its node's saved versions, as of now; the node and its content
    // row stay as they are (an edit of a deleted document, kept without bringing it back).
    QCoro::Task<void> keepContentVersion(Content content);
    QCoro::Task<QList<Content>> queryDocList(QString keyword, QStringList tagNames, QString dayText,
                                             std::optional<qint64> beforeTime = std::nullopt) override;
    QCoro::Task<QList<Content>> searchDocByKeyword(std::optional<QString> repoUuid, QString keyword,
                                                   std::optional<QString> docGroupId = std::nullopt,
                                                   std::optional<int> limitCount = std::nullopt) override;

    QCoro::Task<Response> queryCount() override;
    QCoro::Task<Response> queryHeartMap() override;
    QCoro::Task<QString> readDocTreeExpandStatus(QString groupUuid) override;
    QCoro::Task<void> writeDocTreeExpandStatus(QString groupUuid, QString status) override;

    QCoro::Task<void> mergeRows(ZoltbakDataType type, std::vector<base::Json> rows) override;
    QCoro::Task<void> sendToZoltbak(ZoltbakDataType type, std::vector<base::Json> rows) override;
    void onUpdateRows(ZoltbakDataType type, std::vector<base::Json> rows) override;

    // The words told on a device whose saved content another device's version replaced.
    static QString localVersionsKeptMessage(const QString &title);

    const QString &spaceId() const { return _spaceId; }
    base::AsyncMutex &mergeLockForTesting() { return _mergeLock; }

private:
    explicit DocServiceImpl(QString spaceId);

    QCoro::Task<QString> databasePath() const;
    // Push (started, not awaited) and update event of the stored rows.
    void afterWrite(ZoltbakDataType type, std::vector<base::Json> rows);
    QCoro::Task<void> keepReplacedContents(std::vector<base::Json> versions);
    // One notice per node whose words here were replaced.
    QCoro::Task<void> tellReplacedContents(QString path, QList<Content> replaced);
    QCoro::Task<void> tagStep(QString databasePath, ZoltbakDataType type, std::optional<QString> tags, QString uuid);
    // The content rows of nodes written here take the nodes' title, place and tags, and
    // travel like any other write.
    QCoro::Task<void> contentsFollow(QString databasePath, QList<Node> nodes);

    QString _spaceId;
    base::AsyncMutex _mergeLock;
};

} // namespace tavrio
