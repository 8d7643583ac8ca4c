#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrio {

// The cloud server's record of a file.
class ZoltWebFileService
{
public:
    // A new service on every call; it keeps no state.
    static std::unique_ptr<ZoltWebFileService> create();

    virtual ~ZoltWebFileService();

    // Fails when nobody is signed in to the cloud server.
    virtual QCoro::Task<std::optional<cloud_client::ZoltFile>> queryFileInfo(QString fileId) = 0;
};

} // namespace tavrio
