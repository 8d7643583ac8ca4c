#pragma once

#include "agent/src/agent/entity/device_file_results.h"
#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace agent {
class DeviceClient;
}

namespace tavrio {

// The file calls the explorer makes on another device; the device client
// serves them over the LAN, tests serve them from a folder.
class RemoteFileAccess
{
public:
    virtual ~RemoteFileAccess();

    virtual QCoro::Task<agent::DirectoryListingResult> listRemoteDirectory(QString path, QString deviceId) = 0;
    virtual QCoro::Task<agent::FileReadResult> readRemoteFile(QString path, QString deviceId,
                                                              std::optional<qint64> offset, std::optional<qint64> limit,
                                                              std::optional<qint64> maxBytes) = 0;
    virtual QCoro::Task<agent::FileInfoResult> getRemoteFileInfo(QString path, QString deviceId) = 0;
    virtual QCoro::Task<agent::FileWriteResult> writeRemoteFile(QString path, QString contentBase64, QString deviceId,
                                                                bool append) = 0;
    // The target's reply, the answer's "result".
    virtual QCoro::Task<base::Json> invokeFileRpc(QString method, base::Json params, QString deviceId) = 0;
    // The lower-case hex SHA-256 of the file as the target reads it; none from
    // a target of an earlier version, which does not compute it. Throws the
    // target's reason when it cannot.
    virtual QCoro::Task<std::optional<QString>> remoteSha256(QString path, QString deviceId);

    // Over a device client's file transfer.
    static std::shared_ptr<RemoteFileAccess> over(agent::DeviceClient &client);
};

} // namespace tavrio
