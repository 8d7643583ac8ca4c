#pragma once

#include "app/widgets/file_picker/agent_file_proxy.h"
#include "app/widgets/file_picker/file_system_adapter.h"

#include <QPointer>

#include <memory>

namespace agent {
class CachedAgentProxy;
}

namespace tavrio {

// The file calls of an employee's agent as its space's device client reaches it.
class DeviceAgentFileProxy final : public AgentFileProxy
{
public:
    explicit DeviceAgentFileProxy(agent::CachedAgentProxy &proxy);

    // The picker source for the disks of the device the employee's agent runs on,
    // named after that device as the space's LAN lists it.
    static std::shared_ptr<FileSystemAdapter> remoteDeviceSource(const QString &spaceId, agent::CachedAgentProxy &proxy);

    QString employeeId() const override { return _employeeId; }
    bool isLocalMode() const override;
    QCoro::Task<AgentListResult> listDirectory(QString path) override;
    QCoro::Task<bool> checkPathExists(QString path) override;
    QCoro::Task<bool> createDirectory(QString path) override;

private:
    agent::CachedAgentProxy &_live() const;

    QPointer<agent::CachedAgentProxy> _proxy;
    QString _employeeId;
};

} // namespace tavrio
