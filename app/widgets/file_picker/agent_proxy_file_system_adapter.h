#pragma once

#include "app/widgets/file_picker/agent_file_proxy.h"
#include "app/widgets/file_picker/file_system_adapter.h"

#include <memory>

namespace tavrio {

// The disks of the device on which an AI employee's agent runs.
class AgentProxyFileSystemAdapter final : public FileSystemAdapter
{
public:
    AgentProxyFileSystemAdapter(std::shared_ptr<AgentFileProxy> proxy, QString deviceName, bool isWindows);

    QString id() const override;
    QString name() const override { return _deviceName + QStringLiteral(" 文件"); }
    bool isSupported() const override { return !_proxy->isLocalMode(); }
    QCoro::Task<std::vector<FileItem>> getRootPaths() override;
    QCoro::Task<std::vector<FileItem>> listDirectory(QString path) override;
    QCoro::Task<bool> createDirectory(QString path) override;
    QString getParentPath(const QString &path) const override;
    QStringList getBreadcrumbs(const QString &path) const override;

    static std::optional<QDateTime> parseDateTime(const std::optional<QString> &text);

private:
    QCoro::Task<std::vector<FileItem>> remoteDrives();
    static std::vector<FileItem> parseItems(const std::vector<AgentFileEntry> &entries);

    std::shared_ptr<AgentFileProxy> _proxy;
    QString _deviceName;
    bool _isWindows;
};

} // namespace tavrio
