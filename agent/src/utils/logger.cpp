#include "agent/src/utils/logger.h"

#include "base/clock.h"
#include "base/console.h"

#include <atomic>

namespace agent {

namespace {

std::atomic<LogLevel> &minimum()
{
    static std::atomic<LogLevel> level{LogLevel::info};
    return level;
}

} // namespace

QString logLevelLabel(LogLevel level)
{
    switch (level) {
    case LogLevel::debug: return QStringLiteral("DBG");
    case LogLevel::info: return QStringLiteral("INF");
    case LogLevel::warn: return QStringLiteral("WRN");
    case LogLevel::error: return QStringLiteral("ERR");
    case LogLevel::off: break;
    }
    return QStringLiteral("OFF");
}

LogLevel Logger::minimumLevel()
{
    return minimum().load();
}

void Logger::setMinimumLevel(LogLevel level)
{
    minimum().store(level);
}

QString Logger::formatLine(LogLevel level, const QString &tag, const QString &message, const QTime &time)
{
    return u'[' % time.toString(QStringLiteral("HH:mm:ss.zzz")) % QStringLiteral("][") % logLevelLabel(level)
        % QStringLiteral("][") % tag % QStringLiteral("] ") % message;
}

void Logger::error(const QString &message, const std::optional<QString> &error,
                   const std::optional<QString> &stackTrace) const
{
    if (LogLevel::error < minimumLevel())
        return;
    _log(LogLevel::error, error ? QString(message % QStringLiteral(": ") % *error) : message);
    if (stackTrace)
        base::printLine(*stackTrace);
}

void Logger::_log(LogLevel level, const QString &message) const
{
    if (level < minimumLevel() || level == LogLevel::off)
        return;
    base::printLine(formatLine(level, _tag, message, base::Clock::current().nowLocal().time()));
}

} // namespace agent
