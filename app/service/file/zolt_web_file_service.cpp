/*
 * Builds the concrete cloud file service behind its interface; the caller owns each object
 * returned.
 */
#include "app/service/file/zolt_web_file_service.h"

#include "app/service/file/zolt_web_file_service_impl.h"

namespace tavrio {

ZoltWebFileService::~ZoltWebFileService() = default;

std::unique_ptr<ZoltWebFileService> ZoltWebFileService::create()
{
    return std::make_unique<ZoltWebFileServiceImpl>();
}

} // namespace tavrio
