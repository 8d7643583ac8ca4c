#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>

namespace local_store {

// Link sets and their links of one space file.
class LocalZoltLinkService final
{
public:
    using LinkSet = cloud_client::ZoltLinkSet;
    using Link = cloud_client::ZoltLink;

    static LocalZoltLinkService &getInstance(const QString &databasePath);
    static void resetForTesting();

    QCoro::Task<LinkSet> createLinkSet(LinkSet set);
    QCoro::Task<void> updateLinkSet(LinkSet set);
    QCoro::Task<void> deleteLinkSet(QString uuid);
    QCoro::Task<std::optional<LinkSet>> queryLinkSet(QString uuid);
    QCoro::Task<QList<LinkSet>> queryLinkSetList(QString keyword, QStringList tagTexts,
                                                 std::optional<qint64> beforeTime = std::nullopt);
    QCoro::Task<Link> createLink(Link link);
    QCoro::Task<void> deleteLink(QString uuid);
    QCoro::Task<std::optional<Link>> queryLink(QString uuid);
    QCoro::Task<QList<Link>> queryLinkList(QString linkSetUuid, QString keyword);
    // Rows received from another device. A deleted set takes its live links
    // with it, as deleteLinkSet does, and a link stored into a deleted set is
    // deleted with it.
    QCoro::Task<void> batchInsertLinkSets(QList<LinkSet> sets);
    QCoro::Task<void> batchInsertLinks(QList<Link> links);

private:
    explicit LocalZoltLinkService(QString path);
    QString _path;
};

} // namespace local_store
