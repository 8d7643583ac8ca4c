#pragma once

#include "base/sql/row_map.h"
#include "cloud_client/shared/zolt_response.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>

namespace local_store {

// The document tree of one space file: repositories, groups, nodes, and the
// lists and counts over node contents.
class LocalDuvuZirService final
{
public:
    using Repo = cloud_client::DuvuZirRepository;
    using Group = cloud_client::DuvuZirGroup;
    using Node = cloud_client::DuvuZirNode;
    using Content = cloud_client::DuvuZirNodeContent;

    static LocalDuvuZirService &getInstance(const QString &databasePath);
    static void resetForTesting();

    // A write given `stored` puts the records there as written (user id and
    // times set here), so the caller can hand on exactly what was stored.
    QCoro::Task<cloud_client::ZoltResponse> createDocRepository(Repo repo, Repo *stored = nullptr);
    QCoro::Task<cloud_client::ZoltResponse> updateDocRepository(Repo repo, Repo *stored = nullptr);
    QCoro::Task<cloud_client::ZoltResponse> deleteDocRepository(Repo repo);
    QCoro::Task<std::optional<Repo>> queryDocRepo(QString uuid);
    QCoro::Task<cloud_client::ZoltResponse> queryDocRepositoryList(std::optional<qint64> beforeTime, int limit,
                                                                   QStringList tagNames = {});
    QCoro::Task<QStringList> queryDocRepoTagList();

    QCoro::Task<void> createDocGroup(Group group, Group *stored = nullptr);
    QCoro::Task<void> updateDocGroup(Group group, Group *stored = nullptr);
    QCoro::Task<void> updateDocGroupList(QList<Group> groups, QList<Group> *stored = nullptr);
    QCoro::Task<void> deleteDocGroup(Group group);
    QCoro::Task<std::optional<Group>> queryDocGroup(QString uuid);
    QCoro::Task<cloud_client::ZoltResponse> queryDocGroupList(std::optional<QString> repoUuid,
                                                              std::optional<int> limit);

    QCoro::Task<void> createDocNode(Node node, Node *stored = nullptr);
    QCoro::Task<void> updateDocNode(Node node, Node *stored = nullptr);
    QCoro::Task<void> updateDocNodeList(QList<Node> nodes, QList<Node> *stored = nullptr);
    // New nodes and the contents of new nodes in one transaction, as an
    // import writes them: one commit for the whole batch.
    QCoro::Task<void> createDocNodesWithContents(QList<Node> nodes, QList<Content> contents,
                                                 QList<Node> *storedNodes = nullptr,
                                                 QList<Content> *storedContents = nullptr);
    QCoro::Task<cloud_client::ZoltResponse> deleteDocNode(Node node);
    QCoro::Task<cloud_client::ZoltResponse> deleteDocNodeList(QList<Node> nodes);
    QCoro::Task<QList<Node>> queryDocNodeList(std::optional<QString> groupUuid);
    // The documents of each group, a group without any counting 0. A node that
    // holds others and has no content of its own is a folder, not a document.
    QCoro::Task<QHash<QString, qint64>> queryDocCountsOfGroups(QStringList groupUuids);
    // The nodes of one group, as queryDocNodeList, with its count of documents.
    struct CountedNodes
    {
        QList<Node> nodes;
        qint64 documents = 0;
    };
    QCoro::Task<CountedNodes> queryDocNodeListCounted(QString groupUuid);
    // The nodes among uuids that are not deleted here.
    QCoro::Task<QList<Node>> queryLiveDocNodes(QStringList uuids);
    QCoro::Task<QList<Repo>> queryLiveDocRepos(QStringList uuids);
    QCoro::Task<QList<Group>> queryLiveDocGroups(QStringList uuids);
    QCoro::Task<QStringList> queryLiveDocNodeIdsOfRepo(QString repoUuid);
    // A repository deleted on another device: its groups and nodes go with it
    // here too, as they did there, though only the repository row travelled.
    QCoro::Task<void> deleteDocRepoContents(QString repoUuid, qint64 deleteTime);

    QCoro::Task<QList<Content>> queryDocList(QString keyword, QStringList tagNames, QString dateText,
                                             std::optional<qint64> beforeTime = std::nullopt);
    QCoro::Task<cloud_client::ZoltResponse> queryCount();
    QCoro::Task<cloud_client::ZoltResponse> queryHeartMap();

    QCoro::Task<QList<base::RowMap>> removeTagFromAllDocRepos(QString tagName);
    QCoro::Task<QList<base::RowMap>> removeTagFromAllDocNodes(QString tagName);
    QCoro::Task<QList<base::RowMap>> renameTagInAllDocRepos(QString oldName, QString newName);
    QCoro::Task<QList<base::RowMap>> renameTagInAllDocNodes(QString oldName, QString newName);

    QCoro::Task<void> batchInsertDocRepos(QList<Repo> repos);
    QCoro::Task<void> batchInsertDocGroups(QList<Group> groups);
    QCoro::Task<void> batchInsertDocNodes(QList<Node> nodes);
    QCoro::Task<void> batchInsertDocNodeContents(QList<Content> contents);

    // A calendar date in local time: "2024-5-7", "2024/05/07" or ISO 8601; none when unreadable.
    static std::optional<QDate> parseDateText(const QString &text);

private:
    explicit LocalDuvuZirService(QString path);
    QCoro::Task<void> mirrorNodeTagsOf(QList<Node> nodes);
    // Received rows' tags as links of theirs, (target id, tag names) each; no names unlink.
    QCoro::Task<void> mirrorReceivedTags(QString targetType, QList<std::pair<QString, QStringList>> links);

    QString _path;
};

} // namespace local_store
