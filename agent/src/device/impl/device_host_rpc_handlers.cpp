// The host methods of DeviceRpcHandler: what other devices of the space pull
// from this one. They are reachable only through the RPC server of the
// device's LAN connection, whose requests the host stamps with the paired
// sender's id, so only authenticated peers of the space call them.
#include "agent/src/device/impl/device_rpc_handler.h"

#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"

#include "base/error.h"

#include <limits>

namespace agent {

using base::Json;

namespace {

QString requiredEmployee(const Json &params)
{
    const auto id = base::stringMember(params, "employeeId");
    if (!id)
        throw base::Error(QStringLiteral("employeeId is required"));
    return *id;
}

} // namespace

DeviceRpcHandler::MethodTable DeviceRpcHandler::hostMethods()
{
    MethodTable t;
    // The online list comes from the LAN host itself.
    t.emplace_back(QStringLiteral("getOnlineDevices"),
                   [](Json) -> QCoro::Task<Json> { co_return Json{{"devices", Json::array()}}; });
    t.emplace_back(QStringLiteral("hostGetTodos"), [this](Json params) -> QCoro::Task<Json> {
        const QString employeeId = requiredEmployee(params);
        TodoStore store(DatabaseManager::getInstance(deviceId));
        Json topics = Json::array();
        Json items = Json::array();
        for (const TodoTopicEntity &topic : co_await store.findAllTopics(employeeId)) {
            topics.push_back(topic.toMap());
            for (const TodoTaskItemEntity &item : co_await store.findTaskItemsByTopic(topic.id))
                items.push_back(item.toMap());
        }
        co_return Json{{"topics", std::move(topics)}, {"taskItems", std::move(items)}};
    });
    t.emplace_back(QStringLiteral("hostGetSpecs"), [this](Json params) -> QCoro::Task<Json> {
        const QString employeeId = requiredEmployee(params);
        SpecStore store(DatabaseManager::getInstance(deviceId));
        Json specs = Json::array();
        for (const SpecItemEntity &spec : co_await store.findActiveByEmployee(employeeId))
            specs.push_back(spec.toMap());
        for (const SpecItemEntity &spec :
             co_await store.findCompletedByEmployee(employeeId, std::numeric_limits<int>::max()))
            specs.push_back(spec.toMap());
        co_return Json{{"specs", std::move(specs)}};
    });
    return t;
}

} // namespace agent
