#include "app/widgets/file_picker/device_agent_file_proxy.h"

#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/device_client.h"
#include "app/widgets/file_picker/agent_proxy_file_system_adapter.h"

#include "base/error.h"

namespace tavrio {

DeviceAgentFileProxy::DeviceAgentFileProxy(agent::CachedAgentProxy &proxy) : _proxy(&proxy), _employeeId(proxy.employeeId()) {}

std::shared_ptr<FileSystemAdapter> DeviceAgentFileProxy::remoteDeviceSource(const QString &spaceId, agent::CachedAgentProxy &proxy)
{
    const QString device = proxy.deviceId();
    QString name = device;
    bool windows = false;
    for (const agent::LanDeviceInfo &info : agent::DeviceClient::getInstance(spaceId).cachedDevices()) {
        if (info.id != device)
            continue;
        if (info.name && !info.name->isEmpty())
            name = *info.name;
        windows = info.os.value_or(QString()).compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
    }
    return std::make_shared<AgentProxyFileSystemAdapter>(std::make_shared<DeviceAgentFileProxy>(proxy), name, windows);
}

agent::CachedAgentProxy &DeviceAgentFileProxy::_live() const
{
    if (!_proxy)
        throw base::Error(QStringLiteral("AI 员工的连接已关闭"));
    return *_proxy;
}

bool DeviceAgentFileProxy::isLocalMode() const
{
    return !_proxy || _proxy->proxy().isLocalMode();
}

QCoro::Task<AgentListResult> DeviceAgentFileProxy::listDirectory(QString path)
{
    const agent::DirectoryListingResult listing = co_await _live().proxy().listDirectory(std::move(path));
    AgentListResult result;
    result.error = listing.error;
    for (const agent::DirectoryItem &item : listing.items)
        result.entries.push_back(AgentFileEntry{item.name, item.path, item.isDirectory, item.size, item.modified});
    co_return result;
}

QCoro::Task<bool> DeviceAgentFileProxy::checkPathExists(QString path)
{
    const agent::PathExistsResult answer = co_await _live().proxy().checkPathExists(std::move(path));
    co_return answer.exists;
}

QCoro::Task<bool> DeviceAgentFileProxy::createDirectory(QString path)
{
    const agent::FileOpResult answer = co_await _live().proxy().createDirectory(std::move(path));
    co_return answer.success;
}

} // namespace tavrio
