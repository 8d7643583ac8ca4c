#pragma once

#include "app/service/link/zolt_link_service.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/zoltbak_data_type.h"
#include "base/async_mutex.h"
#include "base/json_util.h"

#include <vector>

namespace tavrio {

class ZoltLinkServiceImpl final : public ZoltLinkService
{
public:
    static ZoltLinkServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();

    ~ZoltLinkServiceImpl() override;

    QCoro::Task<QList<cloud_client::ZoltLinkSet>> queryLinkSetList(QString keyword,
                                                                   std::optional<qint64> before) override;
    QCoro::Task<std::optional<cloud_client::ZoltLinkSet>> queryLinkSet(QString uuid) override;
    QCoro::Task<std::optional<cloud_client::ZoltLinkSet>> createLinkSet(cloud_client::ZoltLinkSet set) override;
    QCoro::Task<void> updateLinkSet(cloud_client::ZoltLinkSet set) override;
    QCoro::Task<void> deleteLinkSet(QString uuid) override;
    QCoro::Task<QList<cloud_client::ZoltLink>> queryLinkList(QString linkSetUuid, QString keyword) override;
    QCoro::Task<std::optional<cloud_client::ZoltLink>> queryLink(QString uuid) override;
    QCoro::Task<std::optional<cloud_client::ZoltLink>> createLink(cloud_client::ZoltLink link) override;
    QCoro::Task<void> deleteLink(QString uuid) override;

    // Receive side: link and linkSet rows are stored, other types ignored.
    QCoro::Task<void> mergeRows(ZoltbakDataType type, std::vector<base::Json> rows);
    // Hands rows to the backup bridge and waits for it; no change event.
    QCoro::Task<void> sendToZoltbak(ZoltbakDataType type, std::vector<base::Json> rows);

    const base::AsyncMutex &mergeLock() const { return _lock; }

private:
    explicit ZoltLinkServiceImpl(QString spaceId);
    void startPush(ZoltbakDataType type, std::vector<base::Json> rows, DataChangeFlag change);

    QString _spaceId;
    base::AsyncMutex _lock;
};

} // namespace tavrio
