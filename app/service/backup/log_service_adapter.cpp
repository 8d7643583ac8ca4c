#include "app/service/backup/log_service_adapter.h"

#include "app/service/log/log_service_impl.h"

#include <QDebug>

namespace tavrio {

namespace {

// Logging must never throw into the engine; a failed write is only printed.
QCoro::Task<void> guarded(QCoro::Task<void> write)
{
    try {
        co_await std::move(write);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[LogServiceAdapter] log write failed:" << e.what();
    }
}

} // namespace

void LogServiceAdapter::debug(const QString &message, const QString &)
{
    guarded(_logService.debug(message));
}

void LogServiceAdapter::error(const QString &message, const QString &tag)
{
    const QString module = tag.isEmpty() ? QStringLiteral("zoltbak") : tag;
    guarded(_logService.error(message, std::nullopt, module));
}

std::shared_ptr<backup::ZoltbakLogger> ZoltbakLoggerFactory::createWithLogService(const QString &spaceId)
{
    return std::make_shared<LogServiceAdapter>(LogServiceImpl::getInstance(spaceId));
}

} // namespace tavrio
