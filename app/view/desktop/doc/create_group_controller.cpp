#include "app/view/desktop/doc/create_group_controller.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/utils/space_util.h"

#include <QDebug>

#include <limits>

namespace tavrio {

CreateGroupController::CreateGroupController(QList<cloud_client::DuvuZirGroup> groups,
                                             std::optional<QString> repoUuid, QString spaceId, QObject *parent)
    : QObject(parent), _groups(std::move(groups)), _repoUuid(std::move(repoUuid)),
      _spaceId(spaceId.isEmpty() ? SpaceUtil::getCurrentSpaceId() : std::move(spaceId))
{
}

DocServiceImpl &CreateGroupController::docService()
{
    return DocServiceImpl::getInstance(_spaceId);
}

qint64 CreateGroupController::nextOrderIndex(const QList<cloud_client::DuvuZirGroup> &groups)
{
    if (groups.isEmpty())
        return 0;
    qint64 largest = std::numeric_limits<qint64>::min();
    for (const auto &g : groups)
        largest = std::max(largest, g.orderIndex.value_or(g.id.value_or(0)));
    return largest + 1;
}

QCoro::Task<bool> CreateGroupController::createGroup()
{
    try {
        if (_groups.isEmpty() && _repoUuid && !_repoUuid->isEmpty()) {
            const auto response = co_await docService().queryDocGroupList(_repoUuid, std::nullopt);
            if (response.data && response.data->is_object() && response.data->contains("data")
                && (*response.data)["data"].is_array()) {
                for (const auto &item : (*response.data)["data"]) {
                    // An unreadable row only loses its say in the order.
                    try {
                        _groups << cloud_client::DuvuZirGroup::fromJson(item);
                    } catch (const std::exception &e) {
                        qWarning().noquote() << "[CreateGroup] group row:" << e.what();
                    }
                }
            }
        }
        cloud_client::DuvuZirGroup group;
        group.uuid = cloud_client::UuidValue::generate();
        group.title = name;
        group.docRepoId = _repoUuid;
        group.orderIndex = nextOrderIndex(_groups);
        co_await docService().createDocGroup(group);
        co_return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "[CreateGroup]" << e.what();
    }
    co_return false;
}

} // namespace tavrio
