#pragma once

#include "backup/src/logger/zoltbak_logger.h"

#include <memory>

namespace tavrio {

class LogServiceImpl;

// The backup engine's logger: errors go to the space's log table (module
// "zoltbak" unless the engine names another); debug lines are not stored.
class LogServiceAdapter final : public backup::ZoltbakLogger
{
public:
    explicit LogServiceAdapter(LogServiceImpl &logService) : _logService(logService) {}
    void debug(const QString &message, const QString &tag = {}) override;
    void error(const QString &message, const QString &tag = {}) override;

private:
    LogServiceImpl &_logService;
};

class ZoltbakLoggerFactory final
{
public:
    static std::shared_ptr<backup::ZoltbakLogger> createWithLogService(const QString &spaceId);
};

} // namespace tavrio
