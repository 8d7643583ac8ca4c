#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// Link sets ("澜序链") and their links of a space. Writes are pushed to
// synchronisation and never announced.
class ZoltLinkService
{
public:
    virtual ~ZoltLinkService();

    // The service of the given space, or of the current one.
    static ZoltLinkService &forSpace(const std::optional<QString> &spaceId = std::nullopt);

    // At most 500 sets, pinned first, then newest; before pages on the creation time (ms).
    virtual QCoro::Task<QList<cloud_client::ZoltLinkSet>> queryLinkSetList(QString keyword,
                                                                           std::optional<qint64> before) = 0;
    virtual QCoro::Task<std::optional<cloud_client::ZoltLinkSet>> queryLinkSet(QString uuid) = 0;
    virtual QCoro::Task<std::optional<cloud_client::ZoltLinkSet>> createLinkSet(cloud_client::ZoltLinkSet set) = 0;
    virtual QCoro::Task<void> updateLinkSet(cloud_client::ZoltLinkSet set) = 0;
    // The set and its live links; only the set travels.
    virtual QCoro::Task<void> deleteLinkSet(QString uuid) = 0;
    virtual QCoro::Task<QList<cloud_client::ZoltLink>> queryLinkList(QString linkSetUuid, QString keyword) = 0;
    virtual QCoro::Task<std::optional<cloud_client::ZoltLink>> queryLink(QString uuid) = 0;
    virtual QCoro::Task<std::optional<cloud_client::ZoltLink>> createLink(cloud_client::ZoltLink link) = 0;
    virtual QCoro::Task<void> deleteLink(QString uuid) = 0;

protected:
    ZoltLinkService() = default;
};

} // namespace tavrio
