/*
 * Adapts a device client's file transfer to the interface the explorer uses. The four plain file
 * calls are forwarded as they are, while invokeFileRpc unwraps the reply's "result". remoteSha256
 * sits in the base class and is built on invokeFileRpc, so an implementation gets it without
 * writing its own.
 */
#include "app/view/desktop/settings/devices/file_explorer/remote_file_access.h"

#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_file_transfer.h"

#include "base/error.h"

#include <QPointer>

namespace tavrio {

RemoteFileAccess::~RemoteFileAccess() = default;

QCoro::Task<std::optional<QString>> RemoteFileAccess::remoteSha256(QString path, QString deviceId)
{
    const base::Json reply = co_await invokeFileRpc(
        agent::agent_rpc_method::getFileInfo, base::Json{{"path", base::toStd(path)}, {"sha256", true}}, deviceId);
    if (!reply.is_object())
        co_return std::nullopt;
    // Checked before the digest: a non-empty error becomes an exception, while an empty one counts
    // as no error.
    if (const auto error = base::stringMember(reply, "error"); error && !error->isEmpty())
        throw base::Error(*error);
    co_return base::stringMember(reply, "sha256");
}

namespace {

// Holds the client without owning it. Calls reach it through transfer(), which tests that it still
// exists.
class DeviceClientFileAccess final : public RemoteFileAccess
{
public:
    explicit DeviceClientFileAccess(agent::DeviceClient &client) : _client(&client) {}

    QCoro::Task<agent::DirectoryListingResult> listRemoteDirectory(QString path, QString deviceId) override
    {
        co_return co_await transfer().listRemoteDirectory(std::move(path), std::move(deviceId));
    }
    QCoro::Task<agent::FileReadResult> readRemoteFile(QString path, QString deviceId, std::optional<qint64> offset,
                                                      std::optional<qint64> limit,
                                                      std::optional<qint64> maxBytes) override
    {
        co_return co_await transfer().readRemoteFile(std::move(path), std::move(deviceId), offset, limit, maxBytes);
    }
    QCoro::Task<agent::FileInfoResult> getRemoteFileInfo(QString path, QString deviceId) override
    {
        co_return co_await transfer().getRemoteFileInfo(std::move(path), std::move(deviceId));
    }
    QCoro::Task<agent::FileWriteResult> writeRemoteFile(QString path, QString contentBase64, QString deviceId,
                                                        bool append) override
    {
        co_return co_await transfer().writeRemoteFile(std::move(path), std::move(contentBase64), std::move(deviceId),
                                                      append);
    }
    QCoro::Task<base::Json> invokeFileRpc(QString method, base::Json params, QString deviceId) override
    {
        const base::Json reply = co_await transfer().invokeFileRpc(std::move(method), std::move(params),
                                                                   std::move(deviceId));
        const auto it = reply.find("result");
        // A reply without "result" becomes an empty object, so callers can look up members without
        // a separate check. For remoteSha256 that ends in no digest, not in an exception.
        co_return it != reply.end() ? *it : base::Json::object();
    }

private:
    // QPointer turns null once the client is destroyed, so a shared access that outlives its
    // client throws here instead of using a dangling pointer. The callers are coroutines, so the
    // error surfaces where their task is awaited.
    agent::DeviceFileTransfer &transfer() const
    {
        if (!_client)
            throw base::Error(QStringLiteral("设备未连接"));
        return _client->fileTransfer();
    }

    QPointer<agent::DeviceClient> _client;
};

} // namespace

std::shared_ptr<RemoteFileAccess> RemoteFileAccess::over(agent::DeviceClient &client)
{
    return std::make_shared<DeviceClientFileAccess>(client);
}

} // namespace tavrio
