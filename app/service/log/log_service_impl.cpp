#include "app/service/log/log_service_impl.h"
#include "base/app_context.h"

#include "app/service/config/config_service_impl.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/error.h"
#include "base/platform/stack_trace.h"
#include "base/reset_registry.h"
#include "cloud_client/src/user_service.h"
#include "local_store/src/services/local_system_log_service.h"

#include <QFile>
#include <QHash>
#include <QUuid>

#include <memory>

namespace tavrio {

namespace {

QHash<QString, std::shared_ptr<LogServiceImpl>> &registry()
{
    static QHash<QString, std::shared_ptr<LogServiceImpl>> services;
    return services;
}

QString today()
{
    return base::Clock::current().nowLocal().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QCoro::Task<local_store::LocalSystemLogService *> repository(QString spaceId)
{
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
    co_return &local_store::LocalSystemLogService::getInstance(path);
}

base::Json rowToJson(const base::RowMap &row)
{
    base::Json json = base::Json::object();
    for (const auto &[name, value] : row.entries()) {
        const std::string key = base::toStd(name);
        if (auto *i = std::get_if<qint64>(&value))
            json[key] = *i;
        else if (auto *d = std::get_if<double>(&value))
            json[key] = *d;
        else if (auto *s = std::get_if<QString>(&value))
            json[key] = base::toStd(*s);
        else if (auto *b = std::get_if<QByteArray>(&value))
            json[key] = b->toBase64().toStdString();
        else
            json[key] = nullptr;
    }
    return json;
}

} // namespace

LogServiceImpl &LogServiceImpl::getInstance(const QString &spaceId)
{
    base::AppContext::checkLookup("LogServiceImpl");
    if (spaceId.isEmpty())
        throw base::InvalidArgumentError(QStringLiteral("spaceId不能为空"));
    auto &services = registry();
    auto it = services.find(spaceId);
    if (it != services.end())
        return *it.value();
    base::AppContext::checkCreate("LogServiceImpl");
    std::shared_ptr<LogServiceImpl> service(new LogServiceImpl(spaceId));
    services.insert(spaceId, service);
    service->dailyCheck();
    [[maybe_unused]] static const bool registered = base::registerReset(&LogServiceImpl::resetForTesting);
    return *service;
}

void LogServiceImpl::resetForTesting()
{
    registry().clear();
}

LogServiceImpl::LogServiceImpl(QString spaceId) : _spaceId(std::move(spaceId))
{
    _timer.setInterval(86400 * 1000);
    connect(&_timer, &QTimer::timeout, this, [this] { dailyCheck(); });
    _timer.start();
}

LogServiceImpl::~LogServiceImpl() = default;

QString LogServiceImpl::spaceClearDateKey() const
{
    return QString::fromLatin1(kClearDateKey) + u'.' + _spaceId;
}

QCoro::Task<void> LogServiceImpl::dailyCheck()
{
    QPointer<LogServiceImpl> self(this);
    std::optional<QString> failure;
    try {
        const QString date = today();
        if (ConfigServiceImpl::instance().readConfig<QString>(spaceClearDateKey()) == date)
            co_return;
        const int deleted = co_await clearOldLogs();
        if (!self)
            co_return;
        // Looked up again: the configuration service may have been replaced meanwhile.
        auto &config = ConfigServiceImpl::instance();
        config.writeConfig(QString::fromLatin1(kClearDateKey), date);
        config.writeConfig(spaceClearDateKey(), date);
        if (deleted > 0) {
            base::Json extra = {{"deletedCount", deleted}, {"clearDate", base::toStd(date)}};
            co_await info(QStringLiteral("已自动清除旧日志"), std::move(extra));
        }
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The date stays unwritten, so the next run tries again.
    if (failure && self)
        co_await error(QStringLiteral("自动清除旧日志失败"), failure, QStringLiteral("LogService"));
}

QCoro::Task<void> LogServiceImpl::insert(local_store::LogLevel level, QString message,
                                         std::optional<QString> stackTrace, std::optional<QString> module,
                                         std::optional<base::Json> extra)
{
    local_store::SystemLog log;
    log.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    log.spaceId = _spaceId;
    log.level = level;
    log.message = std::move(message);
    log.stackTrace = std::move(stackTrace);
    log.module = std::move(module);
    const base::DateTime now = base::DateTime::now();
    log.timestamp = now;
    log.createTime = now;
    log.updateTime = now;
    log.extra = std::move(extra);
    log.userId = cloud_client::UserServiceImpl::instance().currentLocalUserId();
    auto *repo = co_await repository(_spaceId);
    co_await repo->insertLog(std::move(log));
}

QCoro::Task<void> LogServiceImpl::error(QString message, std::optional<QString> errorText,
                                        std::optional<QString> module, std::optional<QString> stackTrace,
                                        std::optional<base::Json> extra)
{
    if (errorText)
        message += QStringLiteral(": ") + *errorText;
    if (!stackTrace && errorText)
        stackTrace = base::currentStackTrace();
    co_await insert(local_store::LogLevel::error, std::move(message), std::move(stackTrace), std::move(module),
                    std::move(extra));
}

QCoro::Task<void> LogServiceImpl::warning(QString message, std::optional<base::Json> extra,
                                          std::optional<QString> module)
{
    co_await insert(local_store::LogLevel::warning, std::move(message), std::nullopt, std::move(module),
                    std::move(extra));
}

QCoro::Task<void> LogServiceImpl::debug(QString, std::optional<base::Json>)
{
    co_return;
}

QCoro::Task<void> LogServiceImpl::info(QString, std::optional<base::Json>)
{
    co_return;
}

QCoro::Task<QList<local_store::SystemLog>> LogServiceImpl::queryLogs(std::optional<local_store::LogLevel> level,
                                                                     int limit, int offset)
{
    auto *repo = co_await repository(_spaceId);
    co_return co_await repo->queryLogs(level, limit, offset, _spaceId);
}

QCoro::Task<int> LogServiceImpl::clearOldLogs()
{
    const base::DateTime cutOff = base::DateTime::fromMs(base::Clock::current().nowMs() - kKeepMs);
    auto *repo = co_await repository(_spaceId);
    co_return co_await repo->deleteOldLogs(cutOff, _spaceId);
}

QCoro::Task<void> LogServiceImpl::clearAllLogs()
{
    auto *repo = co_await repository(_spaceId);
    co_await repo->clearAllLogs(_spaceId);
}

QCoro::Task<void> LogServiceImpl::exportLogs(QString filePath, std::optional<local_store::LogLevel> level)
{
    const QList<local_store::SystemLog> logs = co_await queryLogs(level, kExportLimit, 0);
    base::Json array = base::Json::array();
    for (const auto &log : logs)
        array.push_back(rowToJson(log.toMap()));
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw base::Error(QStringLiteral("无法写入日志文件: ") + filePath);
    file.write(base::jsonToString(array, 2).toUtf8());
}

} // namespace tavrio
