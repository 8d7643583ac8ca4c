/*
 * Declares the implementation that ZoltWebFileService::create returns, with no data members of its
 * own.
 */
#pragma once

#include "app/service/file/zolt_web_file_service.h"

namespace tavrio {

class ZoltWebFileServiceImpl final : public ZoltWebFileService
{
public:
    QCoro::Task<std::optional<cloud_client::ZoltFile>> queryFileInfo(QString fileId) override;
};

} // namespace tavrio
