#include "app/widgets/file_picker/agent_proxy_file_system_adapter.h"

#include "app/widgets/file_picker/picker_paths.h"

#include <QDebug>

namespace tavrio {

AgentProxyFileSystemAdapter::AgentProxyFileSystemAdapter(std::shared_ptr<AgentFileProxy> proxy, QString deviceName,
                                                         bool isWindows)
    : _proxy(std::move(proxy)), _deviceName(std::move(deviceName)), _isWindows(isWindows)
{
}

QString AgentProxyFileSystemAdapter::id() const
{
    return QStringLiteral("agent_proxy_") + _proxy->employeeId();
}

std::optional<QDateTime> AgentProxyFileSystemAdapter::parseDateTime(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(*text, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toLocalTime();
}

std::vector<FileItem> AgentProxyFileSystemAdapter::parseItems(const std::vector<AgentFileEntry> &entries)
{
    std::vector<FileItem> items;
    for (const auto &e : entries)
        items.push_back({e.name, e.path, e.isDirectory, e.size, parseDateTime(e.modified)});
    return items;
}

QCoro::Task<std::vector<FileItem>> AgentProxyFileSystemAdapter::remoteDrives()
{
    auto proxy = _proxy;
    std::vector<FileItem> items;
    // One question at a time: the agent answers its calls in order.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString path = picker_paths::driveRoot(QLatin1Char(letter));
        try {
            if (co_await proxy->checkPathExists(path))
                items.push_back({QString(QLatin1Char(letter)) + QLatin1Char(':'), path, true, std::nullopt, std::nullopt});
        } catch (const std::exception &e) {
            qDebug().noquote() << "[AgentProxyFileSystemAdapter] drive check failed:" << path << e.what();
        }
    }
    co_return items;
}

QCoro::Task<std::vector<FileItem>> AgentProxyFileSystemAdapter::getRootPaths()
{
    if (_isWindows)
        co_return co_await remoteDrives();
    auto proxy = _proxy;
    std::optional<AgentListResult> result;
    try {
        result = co_await proxy->listDirectory(QStringLiteral("/"));
    } catch (const std::exception &e) {
        qDebug().noquote() << "[AgentProxyFileSystemAdapter] root listing failed:" << e.what();
    }
    if (result && !result->error)
        co_return parseItems(result->entries);
    co_return co_await remoteDrives();
}

QCoro::Task<std::vector<FileItem>> AgentProxyFileSystemAdapter::listDirectory(QString path)
{
    auto proxy = _proxy;
    const AgentListResult result = co_await proxy->listDirectory(path);
    if (result.error)
        throw FileSystemError(*result.error, path);
    co_return parseItems(result.entries);
}

QCoro::Task<bool> AgentProxyFileSystemAdapter::createDirectory(QString path)
{
    auto proxy = _proxy;
    co_return co_await proxy->createDirectory(path);
}

QString AgentProxyFileSystemAdapter::getParentPath(const QString &path) const
{
    return picker_paths::parentPath(path, picker_paths::detectSeparator(path));
}

QStringList AgentProxyFileSystemAdapter::getBreadcrumbs(const QString &path) const
{
    return picker_paths::breadcrumbs(path, picker_paths::detectSeparator(path), name());
}

} // namespace tavrio
